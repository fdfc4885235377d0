#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QUrl>

#include <functional>

class CHttpBase;
class QEventLoop;
class QFile;
class QHttpMultiPart;
class QNetworkAccessManager;
class QTimer;

// The process-wide HTTP request manager. It lives on the GUI thread; requests
// made on other threads are carried out there while the caller waits.
// Pending requests end by exactly one of: reply, network error, time-out
// (counted on a 1000 ms scan), cancel or the owner's destruction.
class HttpRequest : public QObject
{
    Q_OBJECT
public:
    enum Kind { Get = 0, Post = 1, Upload = 4 };

    struct Record
    {
        int requestId = -1;
        int kind = -1;
        QUrl url;
        CHttpBase *owner = nullptr;
        QByteArray body; // form data of a POST, UTF-8 file path of an upload
        int timeout = 10;
        int elapsed = 0;
        QPointer<QNetworkReply> reply;
        qint64 handle = 0; // 0 while no reply was made
        QEventLoop *waitLoop = nullptr;
        // Owned by the reply, so they live exactly as long as it reads them.
        QPointer<QHttpMultiPart> multipart;
        QPointer<QFile> uploadFile;
        // Outcome handed to a synchronous waiter.
        bool syncOk = false;
        QByteArray syncBody;
    };
    using RecordPtr = QSharedPointer<Record>;

    static HttpRequest *instance();
    // The manager if one was made, else null; never creates it.
    static HttpRequest *existing();

    // Null only for an upload whose file cannot be opened.
    RecordPtr send(int requestId, int kind, const QUrl &url, const QByteArray &body, int timeout,
                   CHttpBase *owner);
    bool sendSync(const QUrl &url, QByteArray &body, int timeout, CHttpBase *owner);
    bool cancel(int requestId, CHttpBase *owner);
    void cancelOwner(CHttpBase *owner);
    // How many of the owner's requests still wait for their outcome.
    int pendingCount(const CHttpBase *owner) const;
    // Deleted with deleteLater when the last reference goes.
    QSharedPointer<QNetworkReply> head(const QUrl &url);

    static void log(int level, const QString &text);

private slots:
    void eventLoop();
    void slotFinished(QNetworkReply *reply);
    void slotError(QNetworkReply::NetworkError error);
    void slotUploadProgress(qint64 bytesSent, qint64 bytesTotal);

private:
    HttpRequest();

    void runHere(const std::function<void()> &work);
    RecordPtr sendHere(const RecordPtr &record, const QString &callerThread);
    RecordPtr findByReply(QNetworkReply *reply) const;
    // Takes the record out of the pending list; false when it already left.
    // A synchronous waiter is handed ok and body and released.
    bool takePending(const RecordPtr &record, bool ok, const QByteArray &body);
    void complete(const RecordPtr &record, bool ok, const QByteArray &body, bool logReceive);

    mutable QMutex m_mutex;
    QList<RecordPtr> m_pending;
    QNetworkAccessManager *m_manager;
    QTimer *m_timer;
    qint64 m_lastHandle = 0;
};
