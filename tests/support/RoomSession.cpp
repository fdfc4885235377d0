/*
 * Puts the program's room state into a known shape for tests, either by signing in at the local
 * service directly or by signing in through the engine. signInAtService posts a login form and
 * feeds the reply to the CRoomInfo singleton. enterRoomThroughEngine sets the room and user first,
 * waits for the engine's login report, and parses the result only on code 0. setRoomGates sets the
 * room's flags directly, with no sign-in.
 */
#include "RoomSession.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "LocalService.h"
#include "WebTestCase.h"

#include <QJsonDocument>
#include <QUrl>

QJsonObject signInAtService(const LocalService &service, const QString &roomId, const QString &userId,
                            const QString &password, const QString &name)
{
    // Each field is percent-encoded, so an & or = inside a value cannot break the form.
    QByteArray form = "roomid=" + QUrl::toPercentEncoding(roomId) + "&userid=" + QUrl::toPercentEncoding(userId)
                      + "&password=" + QUrl::toPercentEncoding(password);
    // A null name leaves the field out, while an empty non-null name sends name=.
    if (!name.isNull())
        form += "&name=" + QUrl::toPercentEncoding(name);
    const QJsonObject reply =
        service.post(QStringLiteral("/api/login"), form, "application/x-www-form-urlencoded").object();
    CRoomInfo *room = CRoomInfo::instance();
    room->setRoomId(roomId);
    room->setUserId(userId);
    // The reply is parsed whatever it holds, even the empty object a failed post gives.
    room->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));
    return reply;
}

EngineLogin signInThroughEngine(const char *roomId, const char *userId, const char *userName,
                                const char *password)
{
    // The engine reports on its own thread. A signal spy's wait would miss a
    // report that came before the wait began, and its list would be written
    // there while read here: the report is taken queued, on this thread, as
    // the program's receivers take it.
    EngineLogin login;
    bool reported = false;
    QObject receiver;
    QObject::connect(
        CBroadcastEngine::instance(), &CBroadcastEngine::signalLogin, &receiver,
        [&](int code, const QString &result) {
            login.code = code;
            login.result = result;
            reported = true;
        },
        Qt::QueuedConnection);
    // The connection is made before login is called, so the report cannot arrive before there is a
    // receiver for it.
    CBroadcastEngine::engine()->login(roomId, userId, userName, password);
    WebTestCase::waitUntil([&] { return reported; });
    return login;
}

EngineLogin enterRoomThroughEngine(const char *roomId, const char *userId, const char *userName,
                                   const char *password)
{
    CRoomInfo *room = CRoomInfo::instance();
    room->setRoomId(QString::fromUtf8(roomId));
    room->setUserId(QString::fromUtf8(userId));
    const EngineLogin login = signInThroughEngine(roomId, userId, userName, password);
    // A failed login leaves the room and user ids set but parses no result.
    if (login.code == 0)
        room->parseLoginResult(login.result);
    return login;
}

void setRoomGates(bool openHost, bool live, bool docHost, bool streamHost, bool publishing)
{
    CRoomInfo *room = CRoomInfo::instance();
    // The flag goes in through the login parser as a one-field result, e.g. {"openHostMode":1}.
    room->parseLoginResult(QStringLiteral(R"({"openHostMode":%1})").arg(openHost ? 1 : 0));
    room->setLiveStatus(live);
    room->setDocHost(docHost);
    room->setStreamHost(streamHost);
    room->setPublishing(publishing);
    // Recording is always set off; no parameter controls it.
    room->setRecording(false);
}
