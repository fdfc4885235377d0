#include "WindowInputBlocker.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

namespace {

// A click as the window system delivers it, through the button's window.
void systemClick(QPushButton* button)
{
    QWidget* top = button->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(top, button->rect().center()));
}

} // namespace

class tst_WindowInputBlocker : public QObject
{
    Q_OBJECT

private slots:
    void blockedWindowTakesNoInputItsOwnWindowsDo()
    {
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("press"), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicks(button, &QPushButton::clicked);

        setWindowInputBlocked(button, true);
        systemClick(button);
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        QCOMPARE(clicks.size(), 0);
        // A window of its own, here a dialog child, keeps its input.
        QWidget dialog(&window, Qt::Dialog);
        auto* inner = new QPushButton(QStringLiteral("inner"), &dialog);
        inner->resize(80, 30);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy innerClicks(inner, &QPushButton::clicked);
        systemClick(inner);
        QCOMPARE(innerClicks.size(), 1);

        // Blocking twice needs one restore.
        setWindowInputBlocked(&window, true);
        setWindowInputBlocked(&window, false);
        systemClick(button);
        QCOMPARE(clicks.size(), 1);
        setWindowInputBlocked(&window, false);
        systemClick(button);
        QCOMPARE(clicks.size(), 2);

        // Nothing to do for a window that was never shown.
        QWidget never;
        setWindowInputBlocked(&never, true);
        QVERIFY(!never.windowHandle());
    }
};

QTEST_MAIN(tst_WindowInputBlocker)
#include "tst_WindowInputBlocker.moc"
