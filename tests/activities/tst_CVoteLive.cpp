// Label: web
#include "CVote.h"

#include "CRoomInfo.h"
#include "CVoteChildWidget.h"
#include "LocalService.h"
#include "NodejsSocketIO.h"
#include "RoomSession.h"
#include "VelaRunoMessage.h"
#include "WebTestCase.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace {
// Runs the answer card against the local service's demo room as presenter teacher01 and checks the
// exact payloads the room receives. initTestCase signs in, waits for the socket to connect and for
// the login to go out, then stops the context timer and clears the room. The test publishes a
// four-option multiple-choice vote and pushes three replies into the room. It then marks an option
// and stops, and compares the start, stop and result payloads and their order.
const QString kRoom = QStringLiteral("demo-room");
} // namespace

// The answer card against the room: the real page in a real web view,
// signed in to the local service as the demo room's presenter.
class tst_CVoteLive : public WebTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cardRunsInTheRoom();

private:
    // The payloads this client sent with the action, parsed.
    QList<QJsonObject> sentNamed(const QString &action) const;

    LocalService m_service;
};

void tst_CVoteLive::initTestCase()
{
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    signInAtService(m_service, kRoom, QStringLiteral("teacher01"), QStringLiteral("demo"));
    QCOMPARE(CRoomInfo::instance()->viewerId(), QStringLiteral("teacher01"));

    VelaRunoMessage *hub = VelaRunoMessage::instance();
    QSignalSpy connected(hub, &VelaRunoMessage::sigSocketIOConnected);
    // Polls until the socket has connected and the service has recorded at least one login payload
    // from this client.
    QVERIFY(waitUntil([&] { return connected.size() >= 1 && !sentNamed(QStringLiteral("login")).isEmpty(); }));
    // Stops the channel's contextTimer so it fires no further during the run; room_context
    // messages sent earlier are still filtered out at the end of the test.
    hub->channel()->findChild<QTimer *>(QStringLiteral("contextTimer"))->stop();
    QVERIFY(freshRoom(m_service, kRoom));
}

QList<QJsonObject> tst_CVoteLive::sentNamed(const QString &action) const
{
    QList<QJsonObject> out;
    // Each sent payload is a JSON string; one that does not parse as an object yields an empty
    // QJsonObject.
    for (const QJsonValue &payload : m_service.sent(kRoom, action))
        out << QJsonDocument::fromJson(payload.toString().toUtf8()).object();
    return out;
}

// Published, answered by two viewers through the room, marked and stopped:
// the room hears the three payloads.
void tst_CVoteLive::cardRunsInTheRoom()
{
    CRoomInfo::instance()->setPublishing(true);
    CVote card;
    card.show();
    auto button = [&](const char *name) { return card.findChild<QAbstractButton *>(QLatin1String(name)); };
    button("multiChoiceBtn")->click();
    button("pushButton_FourOptions")->click();
    button("publise_vote")->click();

    QVERIFY(waitUntil([&] { return sentNamed(QStringLiteral("start_vote")).size() == 1; }));
    const QJsonObject start = sentNamed(QStringLiteral("start_vote")).first();
    const QString voteId = start.value("voteId").toString();
    // The vote id is a 17-character string; an id of the same length is used below for a reply the
    // card must not count.
    QCOMPARE(voteId.size(), 17);
    QCOMPARE(start, QJsonObject({{"voteId", voteId}, {"publisherId", "teacher01"}, {"voteType", 1}, {"voteCount", 4}}));

    const QJsonObject reply{{"voteId", voteId}, {"publisherId", "teacher01"}, {"userName", QString::fromUtf8("陈晨")},
                            {"voteOption", QJsonArray{0, 2}}};
    m_service.emitToRoom(kRoom, QStringLiteral("reply_vote"), reply);
    QJsonObject another = reply;
    // A reply carrying another vote id must be ignored: option 0 ends with a count of 1, not 2.
    another["voteId"] = QStringLiteral("20000101000000000");
    m_service.emitToRoom(kRoom, QStringLiteral("reply_vote"), another);
    QJsonObject bo = reply;
    bo["userName"] = QStringLiteral("Bo");
    bo["voteOption"] = QJsonArray{2};
    m_service.emitToRoom(kRoom, QStringLiteral("reply_vote"), bo);

    auto *refresh = card.findChild<QTimer *>(QStringLiteral("refreshTimer"));
    auto *total = card.findChild<QLabel *>(QStringLiteral("label_totalPeople"));
    QVERIFY(waitUntil([&] {
        // Fires the card's refresh timer on every poll, so the total label updates without waiting
        // for the timer's interval.
        QMetaObject::invokeMethod(refresh, "timeout");
        return total->text() == QLatin1String("2 peopel answer");
    }));

    const QList<CVoteChildWidget *> rows =
        card.findChild<QWidget *>(QStringLiteral("voteChildrenWidget"))->findChildren<CVoteChildWidget *>();
    QCOMPARE(rows.size(), 4);
    // Marks the third option, index 2, as correct; the result payload carries it as correctOption
    // [2].
    rows.at(2)->checkButton()->click();
    button("pushButton_stopVote")->click();

    QVERIFY(waitUntil([&] { return sentNamed(QStringLiteral("vote_result")).size() == 1; }));
    QCOMPARE(sentNamed(QStringLiteral("stop_vote")), QList<QJsonObject>{QJsonObject({{"voteId", voteId}})});
    QJsonArray statistics;
    // Counts per option: the first viewer chose 0 and 2 and Bo chose 2; with two answers, 1 of 2
    // is 50.0, 2 of 2 is 100 and none is 0.
    const int counts[] = {1, 0, 2, 0};
    const char *percents[] = {"50.0", "0", "100", "0"};
    for (int i = 0; i < 4; ++i)
        statistics.append(QJsonObject{{"option", i}, {"count", counts[i]}, {"percent", percents[i]}});
    QCOMPARE(sentNamed(QStringLiteral("vote_result")).first(),
             QJsonObject({{"voteId", voteId},
                          {"voteType", 1},
                          {"voteCount", 4},
                          {"answerCount", 2},
                          {"correctOption", QJsonArray{2}},
                          {"statisics", statistics}}));
    QStringList actions;
    for (const QJsonValue &value : m_service.sent(kRoom))
        actions << value.toObject().value(QStringLiteral("action")).toString();
    // room_context messages are dropped so that only the vote actions and their order are
    // compared.
    actions.removeAll(QStringLiteral("room_context"));
    QCOMPARE(actions, QStringList({"start_vote", "stop_vote", "vote_result"}));
}

QTEST_MAIN(tst_CVoteLive)
#include "tst_CVoteLive.moc"
