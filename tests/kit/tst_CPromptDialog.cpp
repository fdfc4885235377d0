// Label: widget
#include "CPromptDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

class tst_CPromptDialog : public QObject
{
    Q_OBJECT

private slots:
    void closesWhenTimerFires();
    void reconnectTextShowsWhole_data();
    void reconnectTextShowsWhole();
};

namespace {
QTimer *closeTimer(CPromptDialog &prompt)
{
    // The close timer is the prompt's only direct QTimer child; this returns null while none
    // exists.
    return prompt.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
}
}

void tst_CPromptDialog::closesWhenTimerFires()
{
    CPromptDialog prompt;
    prompt.setText(QStringLiteral("<i>reconnecting</i>"));
    prompt.show();
    // Showing the prompt by itself starts no timer.
    QVERIFY(!closeTimer(prompt)->isActive());

    prompt.startCloseTimer();
    QTimer *timer = closeTimer(prompt);
    QVERIFY(timer->isActive());
    // The timeout is emitted by hand so the test doesn't wait out the 3000 ms.
    QCOMPARE(timer->interval(), 3000);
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
    // The target is 290 in from the width and 120 up from the height of the available area; QTRY
    // waits out the slide.
    QTRY_COMPARE(prompt.pos(), QPoint(area.width() - 290, area.height() - 120));
}

void tst_CPromptDialog::reconnectTextShowsWhole_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("Chinese") << "velalive_ch.qm";
    QTest::newRow("English") << "velalive_en.qm";
}

// The reconnect notice, in each language, lies whole inside the window.
void tst_CPromptDialog::reconnectTextShowsWhole()
{
    QFETCH(QString, catalogue);
    QTranslator translator;
    // The catalogue is loaded from the test executable's folder, and a missing file fails here.
    QVERIFY(translator.load(QCoreApplication::applicationDirPath() + QLatin1Char('/') + catalogue));
    const QString text = translator.translate("QObject", "network is fail, reconnecting, please check your net");
    // An empty translation means the catalogue lacks this entry.
    QVERIFY(!text.isEmpty());

    CPromptDialog prompt;
    prompt.setText(text);
    prompt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prompt));
    auto *label = prompt.findChild<QLabel *>();
    QVERIFY(prompt.rect().contains(label->geometry()));
    const QRect room = label->contentsRect();
    // Measured with the same centring and wrapping the label uses, so the box matches how the
    // label lays the text out.
    const int flags = Qt::AlignCenter | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = QFontMetrics(label->font()).boundingRect(room, flags, text);
    // On failure, the message names the text and both sizes.
    QVERIFY2(room.contains(needed), qPrintable(QStringLiteral("%1 needs %2 x %3 in %4 x %5")
                                                   .arg(text).arg(needed.width()).arg(needed.height())
                                                   .arg(room.width()).arg(room.height())));
}

QTEST_MAIN(tst_CPromptDialog)
#include "tst_CPromptDialog.moc"
