// Label: widget
#include "VisibilityCheckBox.h"

#include <QtTest>

#include <functional>

// Checks that VisibilityCheckBox toggles on the press of either mouse button rather than on
// release, and never emits clicked.
class tst_VisibilityCheckBox : public QObject
{
    Q_OBJECT

private slots:
    void mouse_data();
    void mouse();
};

using Act = std::function<void(QWidget *)>;
// Lets the lambdas travel through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Act)

void tst_VisibilityCheckBox::mouse_data()
{
    QTest::addColumn<Act>("act");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("toggles");

    // A press alone toggles the box, and so does a press of the right button.
    QTest::newRow("left press") << Act([](QWidget *w) { QTest::mousePress(w, Qt::LeftButton); }) << true << 1;
    QTest::newRow("right press") << Act([](QWidget *w) { QTest::mousePress(w, Qt::RightButton); }) << true << 1;
    // A click is a press plus a release and toggles once, so the release must not toggle it again.
    QTest::newRow("click") << Act([](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }) << true << 1;
    // What the window system delivers for a double-click.
    QTest::newRow("double-click") << Act([](QWidget *w) {
        // The two presses toggle twice, ending unchecked. The double-click event between them must
        // not add a third toggle.
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::mousePress(w, Qt::LeftButton);
        QTest::mouseDClick(w, Qt::LeftButton);
        QTest::mouseRelease(w, Qt::LeftButton);
    }) << false << 2;
}

void tst_VisibilityCheckBox::mouse()
{
    QFETCH(Act, act);
    QFETCH(bool, checked);
    QFETCH(int, toggles);

    VisibilityCheckBox box;
    box.show();
    QSignalSpy clicked(&box, &QAbstractButton::clicked);
    QSignalSpy toggled(&box, &QAbstractButton::toggled);
    QSignalSpy stateChanged(&box, &QCheckBox::stateChanged);

    act(&box);

    QCOMPARE(box.isChecked(), checked);
    QCOMPARE(toggled.count(), toggles);
    QCOMPARE(stateChanged.count(), toggles);
    // For every row, clicked is never emitted, even though the box toggles.
    QCOMPARE(clicked.count(), 0);
}

QTEST_MAIN(tst_VisibilityCheckBox)
#include "tst_VisibilityCheckBox.moc"
