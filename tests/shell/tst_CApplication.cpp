// Label: widget
#include "CApplication.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// Counts the key events that reach a widget.
class KeyCounter : public QLineEdit
{
public:
    // The tests read these counters to tell whether a key event got through to the widget at all,
    // separately from whether the widget acted on it.
    int presses = 0;
    int releases = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Each override counts first and then hands the event on to QLineEdit, so ordinary typing
        // still edits the text, as otherKeysPassThrough checks.
        ++presses;
        QLineEdit::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        ++releases;
        QLineEdit::keyReleaseEvent(event);
    }
};

class tst_CApplication : public QObject
{
    Q_OBJECT

private slots:
    void escapeNeverReachesWidgets();
    void otherKeysPassThrough();
};

void tst_CApplication::escapeNeverReachesWidgets()
{
    QDialog dialog;
    auto *edit = new KeyCounter;
    edit->setParent(&dialog);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    // notify is called directly so the event goes through the CApplication object. The test
    // expects notify to return true for Escape while leaving the event unaccepted.
    QVERIFY(qApp->notify(edit, &press));
    QVERIFY(qApp->notify(edit, &release));
    QVERIFY(!press.isAccepted());
    QVERIFY(!release.isAccepted());

    // Escape is sent both to the dialog and to the edit. A rejected count of 0 and a still visible
    // dialog show that QDialog's own Escape handling never ran.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(edit->presses, 0);
    QCOMPARE(edit->releases, 0);
    QCOMPARE(rejected.count(), 0);
    QVERIFY(dialog.isVisible());
}

void tst_CApplication::otherKeysPassThrough()
{
    KeyCounter edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    QCOMPARE(edit.text(), QStringLiteral("ab"));
    // The text "ab" is two key clicks, and each click is one press and one release, so both counts
    // are 2.
    QCOMPARE(edit.presses, 2);
    QCOMPARE(edit.releases, 2);
}

int main(int argc, char *argv[])
{
    // The application object is built before qExec, so every event the tests send passes through
    // its notify.
    CApplication app(argc, argv);
    tst_CApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CApplication.moc"
