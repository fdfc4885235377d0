#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QUrl>

// Starts the local classroom service (tools/service) on free loopback ports
// for the length of a test, and talks to its test-control API.
class LocalService
{
public:
    LocalService();
    ~LocalService();
    LocalService(const LocalService &) = delete;
    LocalService &operator=(const LocalService &) = delete;

    // Extra arguments go to the service ("--updates", folder, ...).
    bool start(const QStringList &extraArgs = {});
    // Speaks to a service that another process started, on that port; stop()
    // leaves it running.
    void useRunning(quint16 port) { m_port = port; }
    void stop();
    bool isRunning() const;
    // The service's process, for tests that stop it for a while (SIGSTOP).
    qint64 processId() const { return m_process.processId(); }

    QUrl url(const QString &path = QString()) const;
    QString hostPort() const;             // "127.0.0.1:<port>"
    quint16 port() const { return m_port; }
    QList<quint16> ingestPorts() const { return m_ingestPorts; }

    // Test-control API; each call blocks until the service has answered.
    QJsonDocument get(const QString &path) const;
    QJsonDocument post(const QString &path, const QByteArray &body,
                       const QByteArray &contentType = "application/json") const;
    QJsonDocument emitToRoom(const QString &roomId, const QString &action, const QJsonValue &payload) const;
    QJsonArray sent(const QString &roomId) const;
    // The payloads of one action among what the room's clients sent, in order.
    QJsonArray sent(const QString &roomId, const QString &action) const;
    // Forgets what the room's clients sent and what its people received.
    void resetRoom(const QString &roomId) const;

    // The simulated people of a room (tools/service/people.js). Each call
    // answers the service's reply: {"ok": true, ...} or {"ok": false, "error"}.
    QJsonArray people(const QString &roomId) const;
    QJsonObject addPerson(const QString &roomId, const QString &personId, const QString &name,
                          const QString &role = QStringLiteral("student"), bool inRoom = true) const;
    // fields: any of "name", "role", "inRoom".
    QJsonObject changePerson(const QString &roomId, const QString &personId, const QJsonObject &fields) const;
    QJsonObject removePerson(const QString &roomId, const QString &personId) const;
    // Back to the people of the rooms fixture.
    QJsonObject resetPeople(const QString &roomId) const;
    // The person sends the action to the room as a client would; an
    // undefined payload sends none.
    QJsonObject sendAs(const QString &roomId, const QString &personId, const QString &action,
                       const QJsonValue &payload = QJsonValue(QJsonValue::Undefined)) const;
    // What the room delivered to the person, in order: [{"action", "payload"}].
    QJsonArray received(const QString &roomId, const QString &personId) const;
    // The payloads of one action among what the room delivered to the person.
    QJsonArray received(const QString &roomId, const QString &personId, const QString &action) const;

    // The person as a virtual viewer of co-hosting (tools/service/lib/viewers.js):
    // its state, and the commands "setup", "offer" and "close" with their fields
    // (answered {"ok", "viewer"} or {"ok": false, "error"}).
    QJsonObject viewer(const QString &roomId, const QString &personId) const;
    QJsonObject viewerCommand(const QString &roomId, const QString &personId, const QString &command,
                              const QJsonObject &fields = {}) const;

    // Points every service address of the program (the environment
    // variables of its address settings) at this service.
    void exportAddresses() const;
    // The room's ingest node becomes 127.0.0.1:port, as a relay in front of
    // the RTMP server; 0 gives back the service's own nodes. The engine
    // learns it at its next sign-in.
    void setIngestNode(const QString &roomId, quint16 port) const;

    static QString serviceDir();

private:
    static QString roomPath(const QString &roomId, const QString &tail);
    static QString personPath(const QString &roomId, const QString &personId, const QString &tail);

    QProcess m_process;
    quint16 m_port = 0;
    QList<quint16> m_ingestPorts;
};
