/*
 * Runs the local service as a node child process and drives it over HTTP for tests. start launches
 * server.js with port 0 and reads its stdout up to the first newline. From that announcement it
 * takes the HTTP port and two ingest ports, and url, hostPort and exportAddresses build on that
 * port. Every request goes through runRequest, which blocks on a local event loop. The room and
 * person helpers turn their arguments into paths under /_test/rooms and compact JSON bodies.
 */
#include "LocalService.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace {
// Bounds both the process start and the wait for the announcement line.
const int kStartTimeoutMs = 20000;

// The environment variables of the program's service addresses.
const char *const kAddressVariables[] = {
    "VELAENGINE_SERVICE",
    "VELALIVE_UPDATE_URL",
    "VELALIVE_API_SERVER",
    "VELALIVE_DOC_HOST",
    "VELALIVE_QUESTIONNAIRE_URL",
    "VELALIVE_DOWNLOAD_HOST",
    "VELALIVE_WEB_SERVER",
    "VELALIVE_VIEW_SERVER",
    "VELALIVE_DOC_DELETE_SERVER",
    "VELALIVE_DOC_DELETE_SERVER2",
};
// A request still unanswered after this long yields an empty document.
const int kRequestTimeoutMs = 10000;

// The payloads of the entries {"action", "payload"} of one action, in order.
QJsonArray payloadsOf(const QJsonArray &entries, const QString &action)
{
    QJsonArray out;
    for (const QJsonValue &entry : entries) {
        // Entries with another action are skipped, and the remaining payloads keep their order.
        if (entry.toObject().value(QStringLiteral("action")).toString() == action)
            out.append(entry.toObject().value(QStringLiteral("payload")));
    }
    return out;
}

QJsonDocument runRequest(QNetworkAccessManager &nam, const QNetworkRequest &request,
                         const QByteArray &method, const QByteArray &body)
{
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop ends at the reply's finish or at the timeout, whichever comes first.
    QTimer::singleShot(kRequestTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // After a timeout the reply is unfinished, so nothing is read and fromJson of empty data gives
    // a null document.
    const QByteArray data = reply->isFinished() ? reply->readAll() : QByteArray();
    // Aborting cancels a request that timed out, so it does not run on after this function
    // returns.
    reply->abort();
    reply->deleteLater();
    return QJsonDocument::fromJson(data);
}
} // namespace

LocalService::LocalService() = default;

LocalService::~LocalService()
{
    // A service reached through useRunning has no process here, so stop() leaves it running.
    stop();
}

QString LocalService::serviceDir()
{
    const QString fromEnv = qEnvironmentVariable("VELA_SERVICE_DIR");
    // The environment variable overrides the folder fixed when the tests were built.
    return fromEnv.isEmpty() ? QStringLiteral(VELA_SERVICE_DIR) : fromEnv;
}

bool LocalService::start(const QStringList &extraArgs)
{
    // findExecutable searches PATH; without node there, start fails at once.
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        return false;
    m_process.setWorkingDirectory(serviceDir());
    // The service's stderr is forwarded to the test's own stderr, which leaves stdout for the
    // announcement.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 asks the service to choose free ports and print them.
    m_process.start(node, QStringList{QStringLiteral("server.js"), QStringLiteral("--port"), QStringLiteral("0")} + extraArgs);
    if (!m_process.waitForStarted(kStartTimeoutMs))
        return false;

    QByteArray line;
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!line.contains('\n') && !deadline.hasExpired()) {
        // remainingTime shrinks on each pass, so the whole wait stays within kStartTimeoutMs.
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        line += m_process.readAllStandardOutput();
    }
    static const QRegularExpression re(QStringLiteral(
        "listening http://127\\.0\\.0\\.1:(\\d+) ingest 127\\.0\\.0\\.1:(\\d+),127\\.0\\.0\\.1:(\\d+)"));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(line));
    if (!m.hasMatch()) {
        // A process that started but announced no ports is not left running.
        stop();
        return false;
    }
    m_port = quint16(m.captured(1).toUInt());
    m_ingestPorts = {quint16(m.captured(2).toUInt()), quint16(m.captured(3).toUInt())};
    return true;
}

void LocalService::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // terminate gives the service 5 s to exit by itself before kill forces it.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

bool LocalService::isRunning() const
{
    // Only Running counts; a process that is still starting is not running.
    return m_process.state() == QProcess::Running;
}

QUrl LocalService::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void LocalService::exportAddresses() const
{
    const QByteArray address = url().toString().toUtf8();
    for (const char *variable : kAddressVariables)
        qputenv(variable, address);
}

QString LocalService::hostPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QJsonDocument LocalService::get(const QString &path) const
{
    QNetworkAccessManager nam;
    return runRequest(nam, QNetworkRequest(url(path)), "GET", QByteArray());
}

QJsonDocument LocalService::post(const QString &path, const QByteArray &body, const QByteArray &contentType) const
{
    QNetworkAccessManager nam;
    QNetworkRequest request(url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return runRequest(nam, request, "POST", body);
}

void LocalService::setIngestNode(const QString &roomId, quint16 port) const
{
    // Port 0 sends publishUrls as null, which gives the room back its own nodes; any other port
    // replaces them with one node.
    QJsonValue urls; // null: the room's own nodes
    if (port != 0) {
        const QString host = QStringLiteral("127.0.0.1:%1").arg(port);
        urls = QJsonArray{QJsonObject{{QStringLiteral("host"), host},
                                      {QStringLiteral("nodeId"), 1},
                                      {QStringLiteral("publishUrl"),
                                       QStringLiteral("rtmp://%1/live/%2").arg(host, roomId)}}};
    }
    post(roomPath(roomId, QStringLiteral("set")),
         QJsonDocument(QJsonObject{{QStringLiteral("publishUrls"), urls}}).toJson(QJsonDocument::Compact));
}

QJsonDocument LocalService::emitToRoom(const QString &roomId, const QString &action, const QJsonValue &payload) const
{
    const QJsonObject body{{QStringLiteral("action"), action}, {QStringLiteral("payload"), payload}};
    return post(QStringLiteral("/_test/rooms/%1/emit").arg(roomId), QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QJsonArray LocalService::sent(const QString &roomId) const
{
    return get(QStringLiteral("/_test/rooms/%1/sent").arg(roomId)).array();
}

QJsonArray LocalService::sent(const QString &roomId, const QString &action) const
{
    return payloadsOf(sent(roomId), action);
}

void LocalService::resetRoom(const QString &roomId) const
{
    post(QStringLiteral("/_test/rooms/%1/reset").arg(roomId), QByteArray());
}

QString LocalService::roomPath(const QString &roomId, const QString &tail)
{
    // Percent-encoding keeps an id with a slash inside one path segment: a/b becomes a%2Fb.
    return QStringLiteral("/_test/rooms/%1/%2").arg(QString::fromLatin1(QUrl::toPercentEncoding(roomId)), tail);
}

QString LocalService::personPath(const QString &roomId, const QString &personId, const QString &tail)
{
    // The person's id is encoded the same way and nested as people/<id>/<tail> under the room's
    // path.
    return roomPath(roomId, QStringLiteral("people/%1/%2").arg(QString::fromLatin1(QUrl::toPercentEncoding(personId)), tail));
}

QJsonArray LocalService::people(const QString &roomId) const
{
    return get(roomPath(roomId, QStringLiteral("people"))).array();
}

QJsonObject LocalService::addPerson(const QString &roomId, const QString &personId, const QString &name,
                                    const QString &role, bool inRoom) const
{
    const QJsonObject person{{QStringLiteral("id"), personId},
                             {QStringLiteral("name"), name},
                             {QStringLiteral("role"), role},
                             {QStringLiteral("inRoom"), inRoom}};
    // object() gives an empty object when the reply was not a JSON object, as after a timeout.
    return post(roomPath(roomId, QStringLiteral("people")), QJsonDocument(person).toJson(QJsonDocument::Compact)).object();
}

QJsonObject LocalService::changePerson(const QString &roomId, const QString &personId, const QJsonObject &fields) const
{
    return post(personPath(roomId, personId, QStringLiteral("set")), QJsonDocument(fields).toJson(QJsonDocument::Compact))
        .object();
}

QJsonObject LocalService::removePerson(const QString &roomId, const QString &personId) const
{
    return post(personPath(roomId, personId, QStringLiteral("remove")), QByteArray()).object();
}

QJsonObject LocalService::resetPeople(const QString &roomId) const
{
    return post(roomPath(roomId, QStringLiteral("people/reset")), QByteArray()).object();
}

QJsonObject LocalService::sendAs(const QString &roomId, const QString &personId, const QString &action,
                                 const QJsonValue &payload) const
{
    QJsonObject body{{QStringLiteral("action"), action}};
    // An undefined payload leaves the key out, whereas a null payload is sent as null.
    if (!payload.isUndefined())
        body.insert(QStringLiteral("payload"), payload);
    return post(personPath(roomId, personId, QStringLiteral("send")), QJsonDocument(body).toJson(QJsonDocument::Compact))
        .object();
}

QJsonArray LocalService::received(const QString &roomId, const QString &personId) const
{
    return get(personPath(roomId, personId, QStringLiteral("received"))).array();
}

QJsonArray LocalService::received(const QString &roomId, const QString &personId, const QString &action) const
{
    return payloadsOf(received(roomId, personId), action);
}

QJsonObject LocalService::viewer(const QString &roomId, const QString &personId) const
{
    return get(personPath(roomId, personId, QStringLiteral("viewer"))).object();
}

QJsonObject LocalService::viewerCommand(const QString &roomId, const QString &personId, const QString &command,
                                        const QJsonObject &fields) const
{
    // command becomes the last path segment, e.g. viewer/offer.
    return post(personPath(roomId, personId, QStringLiteral("viewer/") + command),
                QJsonDocument(fields).toJson(QJsonDocument::Compact))
        .object();
}
