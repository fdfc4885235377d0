// Label: widget
#include "CPromptDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QtTest>

class tst_CPromptDialog : public QObject
{
    Q_OBJECT

private slots:
    void closesWhenTimerFires();
};

namespace {
QTimer *closeTimer(CPromptDialog &prompt)
{
    // findChild returns null when the prompt has no direct QTimer child, and the check at 41
    // relies on that.
    return prompt.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
}
}

void tst_CPromptDialog::closesWhenTimerFires()
{
    CPromptDialog prompt;
    prompt.setText(QStringLiteral("<i>reconnecting</i>"));
    prompt.show();
    QVERIFY(!closeTimer(prompt)->isActive());

    prompt.startCloseTimer();
    QTimer *timer = closeTimer(prompt);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 3000);
    // Emitting timeout by hand fires the close at once instead of waiting 3000 ms.
    QMetaObject::invokeMethod(timer, "timeout");
    QVERIFY(!prompt.isVisible());

    // Shown again, it stays until the owner starts a new close timer.
    QTRY_VERIFY(!closeTimer(prompt));
    prompt.show();
    QVERIFY(prompt.isVisible());
    prompt.startCloseTimer();
    QVERIFY(closeTimer(prompt) && closeTimer(prompt)->isActive());

    // It slides into the bottom-right corner of the available area.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QTRY_COMPARE polls because the prompt slides into place. On a 1920x1080 available area the
    // expected point is (1630, 960).
    QTRY_COMPARE(prompt.pos(), QPoint(area.width() - 290, area.height() - 120));
}

QTEST_MAIN(tst_CPromptDialog)
#include "tst_CPromptDialog.moc"
