// Label: web
// The right-hand panel against the local classroom service through the real
// hub and page: on entry the chat and the questions stand open, as the room
// lets everyone chat and ask; the room's context fills the online users, the
// chat's moderation and its silence box; a gag comes back in the next
// context; an announcement of the room shows on its page.
#include "CRightSideWidget.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "LocalService.h"
#include "RightSidePanelProbes.h"
#include "RoomSession.h"
#include "SendRecorder.h"
#include "TestDataDir.h"
#include "VelaRunoMessage.h"
#include "VelaRunoOnlineListWidget.h"
#include "VelaRunoOnlineNameList.h"
#include "VelaRunoOnlineQuestionAnswer.h"
#include "WebTestCase.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
const QString kRoom = QStringLiteral("demo-room");
}

class tst_RightSidePanelWeb : public WebTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void chatAndQuestionsOpenOnEntry();
    void roomContextFillsThePanel();
    void announcementShows();

private:
    // The online row showing the name, null when there is none.
    VelaRunoOnlineListWidget* rowOf(const QString& name) const;
    // The gag state the row's overlay shows.
    static QString statusOf(VelaRunoOnlineListWidget* row);
    // Where the chat shows the name as a link; a null point when it does not.
    QPoint chatLinkOf(const QString& name) const;
    QString firstChatMenuEntry(const QPoint& at);

    TestDataDir m_data;
    LocalService m_service;
    std::unique_ptr<CRightSideWidget> m_panel;
};

void tst_RightSidePanelWeb::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    const QJsonObject reply = signInAtService(m_service, kRoom, QStringLiteral("teacher01"), QStringLiteral("demo"));
    QVERIFY(reply.contains(QStringLiteral("user")));
    QVERIFY(CBroadcastEngine::instance());

    VelaRunoMessage* hub = VelaRunoMessage::instance();
    QSignalSpy connected(hub, &VelaRunoMessage::sigSocketIOConnected);
    QVERIFY(waitUntil([&] { return connected.size() >= 1; }));
    m_panel = std::make_unique<CRightSideWidget>();
    m_panel->show();
}

void tst_RightSidePanelWeb::cleanupTestCase()
{
    m_panel.reset();
}

VelaRunoOnlineListWidget* tst_RightSidePanelWeb::rowOf(const QString& name) const
{
    for (auto* row : m_panel->findChildren<VelaRunoOnlineListWidget*>()) {
        if (row->findChild<QLabel*>(QStringLiteral("label_name"))->text() == name)
            return row;
    }
    return nullptr;
}

QString tst_RightSidePanelWeb::statusOf(VelaRunoOnlineListWidget* row)
{
    return row->findChild<VelaRunoOnlineNameList*>()->findChild<QLabel*>(QStringLiteral("label"))->text();
}

QPoint tst_RightSidePanelWeb::chatLinkOf(const QString& name) const
{
    return linkPointOf(m_panel->findChild<QTextBrowser*>(QStringLiteral("textBrowser")), name);
}

QString tst_RightSidePanelWeb::firstChatMenuEntry(const QPoint& at)
{
    QString entry;
    whileMenuOpen([&entry](QMenu* menu) {
        entry = menu->actions().value(0)->text();
        menu->close();
    });
    emit m_panel->findChild<QTextBrowser*>(QStringLiteral("textBrowser"))->customContextMenuRequested(at);
    return entry;
}

void tst_RightSidePanelWeb::chatAndQuestionsOpenOnEntry()
{
    VelaRunoMessageIoSendOnlyAction("room_context");
    QVERIFY(waitUntil([&] { return rowOf(QStringLiteral("Ann")); }));
    QVERIFY(!m_panel->findChild<QCheckBox*>(QStringLiteral("checkBox_slient"))->isChecked());
    QVERIFY(!m_panel->findChild<VelaRunoOnlineQuestionAnswer*>()
                 ->findChild<QPushButton*>(QStringLiteral("pushButton"))->isChecked());
}

void tst_RightSidePanelWeb::roomContextFillsThePanel()
{
    m_service.resetRoom(kRoom);
    QVERIFY(m_service.resetPeople(kRoom).value(QStringLiteral("ok")).toBool());
    QVERIFY(m_service.post(QStringLiteral("/_test/rooms/demo-room/people/lists"),
                           R"({"whiteList":[],"blackList":["student02"]})").object().value(QStringLiteral("ok")).toBool());
    QVERIFY(m_service.post(QStringLiteral("/_test/rooms/demo-room/set"),
                           R"({"roomSettings":{"allow_speak_interaction":"true","room_base_user_count":"0",)"
                           R"("allow_chat":"false","allow_question":"true"}})").object().value(QStringLiteral("ok")).toBool());

    VelaRunoMessageIoSendOnlyAction("room_context");
    auto* silence = m_panel->findChild<QCheckBox*>(QStringLiteral("checkBox_slient"));
    QVERIFY(waitUntil([&] { return rowOf(QStringLiteral("Ann")) && rowOf(QStringLiteral("Bo")); }));
    QVERIFY(waitUntil([&] { return silence->isChecked(); }));
    QCOMPARE(m_panel->roleToString(QStringLiteral("assistant01"), QStringLiteral("x")), QStringLiteral("teacher"));
    QCOMPARE(m_panel->roleToString(QStringLiteral("student02"), QStringLiteral("x")), QStringLiteral("student"));
    QCOMPARE(statusOf(rowOf(QStringLiteral("Bo"))), QStringLiteral("Gaging"));

    // Allowing the chat again reaches the silence box with the next context.
    silence->click();
    QVERIFY(!silence->isChecked());
    QVERIFY(waitUntil([&] {
        const QJsonArray sent = m_service.sent(kRoom, QStringLiteral("recover_silence_room_chat"));
        return !sent.isEmpty();
    }));

    // The chat's name menu knows the blacklist: Bo is gagged, Dana is not.
    QVERIFY(m_service.sendAs(kRoom, QStringLiteral("student02"), QStringLiteral("chat_message"), QStringLiteral("hi"))
                .value(QStringLiteral("ok")).toBool());
    QVERIFY(m_service.sendAs(kRoom, QStringLiteral("student04"), QStringLiteral("chat_message"), QStringLiteral("yo"))
                .value(QStringLiteral("ok")).toBool());
    QVERIFY(waitUntil([&] { return !chatLinkOf(QStringLiteral("Bo")).isNull() && !chatLinkOf(QStringLiteral("Dana")).isNull(); }));
    QCOMPARE(firstChatMenuEntry(chatLinkOf(QStringLiteral("Bo"))), QStringLiteral("No Gag"));
    QCOMPARE(firstChatMenuEntry(chatLinkOf(QStringLiteral("Dana"))), QStringLiteral(" Gag "));

    // A gag pressed on Ann's row comes back with the room's next context.
    VelaRunoOnlineListWidget* ann = rowOf(QStringLiteral("Ann"));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(ann, &enter);
    QTest::mousePress(ann->findChild<QToolButton*>(QStringLiteral("toolButton")), Qt::LeftButton);
    QCOMPARE(statusOf(ann), QString());
    QVERIFY(waitUntil([&] {
        VelaRunoOnlineListWidget* row = rowOf(QStringLiteral("Ann"));
        return row && statusOf(row) == QLatin1String("Gaging");
    }));
    QCOMPARE(firstChatMenuEntry(chatLinkOf(QStringLiteral("Bo"))), QStringLiteral("No Gag"));
    QVERIFY(!silence->isChecked());
}

void tst_RightSidePanelWeb::announcementShows()
{
    auto* notice = m_panel->findChild<QTextEdit*>(QStringLiteral("showNotice"));
    m_service.emitToRoom(kRoom, QStringLiteral("announcement"),
                         QJsonObject{{"action", "release"}, {"announcement", "Quiz <i>at</i> ten"}});
    QVERIFY(waitUntil([&] { return notice->toPlainText() == QLatin1String("Quiz <i>at</i> ten"); }));
    m_service.emitToRoom(kRoom, QStringLiteral("announcement"), QJsonObject{{"action", "remove"}});
    QVERIFY(waitUntil([&] { return notice->toPlainText().isEmpty(); }));
}

QTEST_MAIN(tst_RightSidePanelWeb)
#include "tst_RightSidePanelWeb.moc"
