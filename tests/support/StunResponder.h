#pragma once

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

// A STUN server on 127.0.0.1 that answers every binding request with one
// fixed public address, so that a server-reflexive candidate on that address
// shows the request reached it. Runs on the thread that made it.
class StunResponder : public QObject
{
    Q_OBJECT
public:
    // The address every answer names as the asker's public one.
    static const QHostAddress &mappedAddress();
    static constexpr quint16 kMappedPort = 40000;

    explicit StunResponder(QObject *parent = nullptr);

    // "stun://127.0.0.1:<port>".
    QString address() const;
    int requests() const { return m_requests; }

private:
    void answer();

    QUdpSocket m_socket;
    int m_requests = 0;
};
