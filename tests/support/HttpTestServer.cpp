/*
 * Serves scripted HTTP replies on loopback so tests can see how the program copes with statuses,
 * delays, silence and cut-off bodies. Each accepted socket gets a byte buffer in m_buffers. Each
 * readyRead appends to that buffer and calls tryAnswer, which waits until the whole header and the
 * Content-Length body have arrived before it parses one request. The request is recorded, and its
 * reply looked up by the path without its query, under m_mutex, which setReply, requests and
 * clearRequests also take. Each answer that is sent then ends the connection.
 */
#include "HttpTestServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

HttpTestServer::HttpTestServer(QObject *parent)
    : QTcpServer(parent)
{
}

bool HttpTestServer::start()
{
    // Port 0 lets the system pick a free port, which serverPort() then reports; url() depends on
    // it, so call start() first.
    return listen(QHostAddress::LocalHost, 0);
}

QUrl HttpTestServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
}

void HttpTestServer::setReply(const QByteArray &path, const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_replies.insert(path, reply);
}

void HttpTestServer::setReply(const QByteArray &path, int status, const QByteArray &body)
{
    Reply r;
    r.status = status;
    r.body = body;
    setReply(path, r);
}

QList<HttpTestServer::Request> HttpTestServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int HttpTestServer::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.size();
}

void HttpTestServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

void HttpTestServer::incomingConnection(qintptr handle)
{
    auto *socket = new QTcpSocket(this);
    socket->setSocketDescriptor(handle);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        m_buffers[socket].append(socket->readAll());
        tryAnswer(socket);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
}

void HttpTestServer::tryAnswer(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    // With no blank line yet the header is incomplete, so this waits for the next readyRead.
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing Content-Length gives 0, so the request is taken to have no body.
    const int length = request.headers.value("content-length").toInt();
    // Example: a header ending at 100 with length 10 needs 114 bytes; with fewer, the body is
    // still arriving.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);

    Reply reply;
    // Example: /a?b=1 is answered with the reply set for /a.
    const QByteArray path = request.path.split('?').value(0);
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        reply = m_replies.value(path, Reply{404, "not found", "text/plain", 0, false, false});
    }
    emit requestReceived();
    const bool head = request.method == "HEAD";
    if (reply.noReply || (head && reply.noReplyToHead))
        return;

    QPointer<QTcpSocket> guard(socket);
    auto answer = [guard, reply, head] {
        if (!guard)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
        out += "Content-Type: " + reply.contentType + "\r\n";
        // The full body's length is announced even when closeMidReply sends only half, so the
        // client sees a short body.
        out += reply.lengthHeader + ": " + QByteArray::number(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        if (!head)
            out += reply.closeMidReply ? reply.body.left(reply.body.size() / 2) : reply.body;
        guard->write(out);
        guard->flush();
        if (reply.closeMidReply)
            guard->abort();
        else
            guard->disconnectFromHost();
    };
    // The timer uses the socket as its context, so the answer is dropped if the socket is
    // destroyed first.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, answer);
    else
        answer();
}
