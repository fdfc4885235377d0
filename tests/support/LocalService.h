#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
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
    void stop();
    bool isRunning() const;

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
    void resetRoom(const QString &roomId) const;

    // Points every service address of the program (the environment
    // variables of its address settings) at this service.
    void exportAddresses() const;

    static QString serviceDir();

private:
    QProcess m_process;
    quint16 m_port = 0;
    QList<quint16> m_ingestPorts;
};
