#include "RoomSession.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "LocalService.h"
#include "WebTestCase.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QUrl>

QJsonObject signInAtService(const LocalService &service, const QString &roomId, const QString &userId,
                            const QString &password, const QString &name)
{
    QByteArray form = "roomid=" + QUrl::toPercentEncoding(roomId) + "&userid=" + QUrl::toPercentEncoding(userId)
                      + "&password=" + QUrl::toPercentEncoding(password);
    if (!name.isNull())
        form += "&name=" + QUrl::toPercentEncoding(name);
    const QJsonObject reply =
        service.post(QStringLiteral("/api/login"), form, "application/x-www-form-urlencoded").object();
    CRoomInfo *room = CRoomInfo::instance();
    room->setRoomId(roomId);
    room->setUserId(userId);
    room->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));
    return reply;
}

EngineLogin signInThroughEngine(const char *roomId, const char *userId, const char *userName,
                                const char *password)
{
    EngineLogin login;
    QSignalSpy reports(CBroadcastEngine::instance(), &CBroadcastEngine::signalLogin);
    CBroadcastEngine::engine()->login(roomId, userId, userName, password);
    if (!reports.wait(WebTestCase::kWaitMs))
        return login;
    login.code = reports.first().at(0).toInt();
    login.result = reports.first().at(1).toString();
    return login;
}

void setRoomGates(bool openHost, bool live, bool docHost, bool streamHost, bool publishing)
{
    CRoomInfo *room = CRoomInfo::instance();
    room->parseLoginResult(QStringLiteral(R"({"openHostMode":%1})").arg(openHost ? 1 : 0));
    room->setLiveStatus(live);
    room->setDocHost(docHost);
    room->setStreamHost(streamHost);
    room->setPublishing(publishing);
    room->setRecording(false);
}
