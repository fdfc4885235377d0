#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QTcpServer>
#include <QUrl>

// A loopback HTTP/1.1 server for tests that need exact control over the
// replies: a scripted status, body and delay per path, a connection closed
// in the middle of a reply, and a record of every request received.
class HttpTestServer : public QTcpServer
{
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;          // wait before answering
        bool closeMidReply = false; // announce the body, send half of it, close
        bool noReply = false;     // keep the connection open and never answer
        QByteArray lengthHeader = "Content-Length"; // the name the body's length is sent under
        bool noReplyToHead = false; // answer GET, leave HEAD without an answer
    };

    struct Request {
        QByteArray method;
        QByteArray path;          // path with query, as sent
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
    };

    explicit HttpTestServer(QObject *parent = nullptr);

    // Listens on 127.0.0.1 with a free port.
    bool start();
    QUrl url(const QString &path = QString()) const;

    // Path without the query; a path with no reply set answers 404.
    void setReply(const QByteArray &path, const Reply &reply);
    void setReply(const QByteArray &path, int status, const QByteArray &body);

    QList<Request> requests() const;
    int requestCount() const;
    void clearRequests();

signals:
    void requestReceived();

protected:
    void incomingConnection(qintptr handle) override;

private:
    void tryAnswer(class QTcpSocket *socket);

    QHash<QByteArray, Reply> m_replies;
    QList<Request> m_requests;
    mutable QMutex m_mutex;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
