/*
 * Starts the local classroom service in each slot and checks its helpers against the live routes.
 * Sign-in hands back the helper's own host and port. A person whose id mixes non-Latin letters, a
 * slash and URL-reserved characters is added, changed, listed and removed. Sends, refusals and the
 * reset routes are checked through the answers the service gives.
 */
#include "LocalService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

// The helper that runs the local classroom service for a test.
class tst_LocalService : public QObject
{
    Q_OBJECT
private slots:
    void startsOnFreePortsAndSignsIn();
    void peopleOfARoom();
};

void tst_LocalService::startsOnFreePortsAndSignsIn()
{
    LocalService service;
    QVERIFY(service.start());
    QVERIFY(service.port() != 0);
    // The started service exposes exactly two ingest ports.
    QCOMPARE(service.ingestPorts().size(), 2);

    const QJsonObject reply = service.post(QStringLiteral("/api/login"),
        "roomid=demo-room&userid=teacher01&password=demo", "application/x-www-form-urlencoded").object();
    // The chat host given at sign-in must be the address the helper reports, or the client would
    // dial elsewhere.
    QCOMPARE(reply.value("chatHost").toString(), service.hostPort());
    QVERIFY(!reply.value("user").toObject().value("sessionId").toString().isEmpty());

    QCOMPARE(service.sent(QStringLiteral("demo-room")).size(), 0);
    service.stop();
    QVERIFY(!service.isRunning());
}

// The people helpers reach the service's routes with any id, and hand back
// its answers, refusals included.
void tst_LocalService::peopleOfARoom()
{
    LocalService service;
    QVERIFY(service.start());
    const QString room = QStringLiteral("demo-room");
    // A slash, '?', '#' and an already-escaped "%20" would cut or change the route if a helper put
    // the id into a path unescaped.
    const QString odd = QString::fromUtf16(u"观众 7/x?#%20");

    QCOMPARE(service.addPerson(room, odd, QStringLiteral("<b>名</b>")).value("ok").toBool(), true);
    QCOMPARE(service.people(room).last().toObject(),
             (QJsonObject{{"id", odd}, {"name", "<b>名</b>"}, {"role", "student"}, {"inRoom", true}}));
    QCOMPARE(service.changePerson(room, odd, {{"role", "teacher"}}).value("person").toObject().value("role"),
             QJsonValue("teacher"));

    QCOMPARE(service.sendAs(room, odd, QStringLiteral("raise_hand"), QStringLiteral("{\"a\":1}")),
             (QJsonObject{{"ok", true}, {"handled", false}}));
    service.sendAs(room, odd, QStringLiteral("hands_down"));
    // Both messages sent as that person reach student01 in order; a send without a payload arrives
    // with a null payload.
    QCOMPARE(service.received(room, QStringLiteral("student01")),
             (QJsonArray{QJsonObject{{"action", "raise_hand"}, {"payload", "{\"a\":1}"}},
                         QJsonObject{{"action", "hands_down"}, {"payload", QJsonValue::Null}}}));
    // The sender gets no copy of its own messages.
    QCOMPARE(service.received(room, odd), QJsonArray());

    const QJsonObject refused = service.sendAs(room, QStringLiteral("nobody"), QStringLiteral("x"));
    QCOMPARE(refused.value("ok").toBool(true), false);
    QVERIFY(!refused.value("error").toString().isEmpty());
    QCOMPARE(service.removePerson(room, odd).value("ok").toBool(), true);
    // A second removal of the same id is refused with ok false.
    QCOMPARE(service.removePerson(room, odd).value("ok").toBool(true), false);

    service.changePerson(room, QStringLiteral("student01"), {{"inRoom", false}});
    const QJsonArray seeded = service.resetPeople(room).value("people").toArray();
    // Resetting people brings back a seeded list of 13, and the person at index 2 is in the room
    // again.
    QCOMPARE(seeded.size(), 13);
    QCOMPARE(seeded.at(2).toObject().value("inRoom").toBool(), true);
    service.resetRoom(room);
    // resetRoom also drops the messages received earlier.
    QCOMPARE(service.received(room, QStringLiteral("student02")), QJsonArray());
}

QTEST_GUILESS_MAIN(tst_LocalService)
#include "tst_LocalService.moc"
