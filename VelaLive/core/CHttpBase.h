#pragma once

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

class QNetworkReply;

// Mix-in of every class that talks HTTP to the service. Requests carry an id
// of the owner's choosing; the outcome comes back through onHttpReply on the
// GUI thread with that id. Destroying the owner drops its pending requests.
class CHttpBase
{
public:
    CHttpBase() = default;
    virtual ~CHttpBase();

    // ok is false when no HTTP reply came back (time-out, refused, unknown
    // host, reset); the body is then empty. handle is what the call returned.
    virtual void onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle) = 0;
    virtual void onUploadProgress(qint64 handle, qint64 bytesSent, qint64 bytesTotal);

    // kind 0 GET, 1 form POST of body; returns the reply handle.
    int request(const QString &url, int requestId, int kind, int timeout, const QByteArray &body);
    int httpGet(const QString &url, int requestId, int timeout);
    // A GET that waits in a local event loop; true with the body when an
    // HTTP reply arrived within the time-out. Callable from worker threads.
    bool httpSyncRequest(const QString &url, QByteArray &body, int timeout);
    // Multipart upload of the file (UTF-8 path) as part "file"; -1 when the
    // file cannot be opened.
    int httpUpload(const QString &url, int requestId, const QByteArray &filePath, int timeout);
    // Drops the pending request of this owner with that id (the last sent).
    bool cancelRequest(int requestId);

    // A HEAD request without time-out; connect to the reply's finished().
    static QSharedPointer<QNetworkReply> httpHead(const QString &url);

private:
    Q_DISABLE_COPY(CHttpBase)
};
