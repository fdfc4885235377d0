/*
 * One HttpRequest object, living on the application thread, sends GET, form POST and file-upload
 * requests through one QNetworkAccessManager and tracks each as a shared Record in a mutex-guarded
 * pending list. Callers on any thread go through runHere, which blocks while the network calls run
 * on the object's thread. A record leaves the list only through takePending, whether by reply,
 * error, timer timeout or cancel, and only the path that removed it calls the owner's onHttpReply
 * or wakes a sendSync waiter. HEAD requests skip the list and belong to their caller.
 */
#include "HttpRequest.h"

#include "CHttpBase.h"
#include "CLogger.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {

// Atomic so instance can return the object without locking once it exists.
std::atomic<HttpRequest *> s_manager{nullptr};

const char *const kHandleProperty = "velaHttpHandle";
const char *const kHeadProperty = "velaHttpHead";

QString handleText(qint64 handle)
{
    return QString::number(handle);
}

QString handleOf(QNetworkReply *reply)
{
    return handleText(reply->property(kHandleProperty).toLongLong());
}

// No HTTP status came back: refused, unknown host, reset, aborted.
bool isTransportFailure(QNetworkReply *reply)
{
    // A 404 or 500 carries a status code and so is not a transport failure.
    return reply->error() != QNetworkReply::NoError
           && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// Quotes, CR and LF would break out of the part header.
QString escapedPartFileName(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("%22"));
    escaped.replace(QLatin1Char('\r'), QStringLiteral("%0D"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("%0A"));
    return escaped;
}

QString currentThreadText()
{
    return QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

} // namespace

HttpRequest::HttpRequest()
    : m_manager(new QNetworkAccessManager(this))
    , m_timer(new QTimer(this))
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &HttpRequest::slotFinished);
    connect(m_timer, &QTimer::timeout, this, &HttpRequest::eventLoop);
    m_timer->start(1000);
}

HttpRequest *HttpRequest::instance()
{
    if (HttpRequest *manager = s_manager.load())
        return manager;
    // Made on the application's thread even when a worker asks first, and
    // kept until the process ends.
    auto create = [] {
        static QMutex creation;
        QMutexLocker lock(&creation);
        if (!s_manager.load())
            s_manager.store(new HttpRequest);
    };
    QCoreApplication *app = QCoreApplication::instance();
    // A worker waits until the application's event loop runs the creation, so the object, its
    // manager and its timer belong to the application thread; with no application object, it is
    // made on the caller's thread.
    if (app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, create, Qt::BlockingQueuedConnection);
    else
        create();
    return s_manager.load();
}

HttpRequest *HttpRequest::existing()
{
    return s_manager.load();
}

void HttpRequest::runHere(const std::function<void()> &work)
{
    // The blocking connection makes the caller wait for the work, so lambdas that capture the
    // caller's locals by reference stay valid.
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

HttpRequest::RecordPtr HttpRequest::send(int requestId, int kind, const QUrl &url, const QByteArray &body,
                                         int timeout, CHttpBase *owner)
{
    RecordPtr record(new Record);
    record->requestId = requestId;
    record->kind = kind;
    record->url = url;
    record->owner = owner;
    record->body = body;
    record->timeout = timeout;
    const QString caller = currentThreadText();
    RecordPtr result;
    runHere([&] { result = sendHere(record, caller); });
    return result;
}

HttpRequest::RecordPtr HttpRequest::sendHere(const RecordPtr &record, const QString &callerThread)
{
    {
        // Pending before anything is sent, so even a failed upload times out.
        QMutexLocker lock(&m_mutex);
        m_pending.append(record);
    }

    QNetworkRequest request(record->url);
    // Asks the server to close the connection after each reply.
    request.setRawHeader("Connection", "Close");

    QNetworkReply *reply = nullptr;
    switch (record->kind) {
    case Get:
        reply = m_manager->get(request);
        // Only GET and upload requests connect the error signal; a POST's errors reach
        // slotFinished alone.
        connect(reply, &QNetworkReply::errorOccurred, this, &HttpRequest::slotError);
        break;
    case Post:
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        reply = m_manager->post(request, record->body);
        break;
    case Upload: {
        // For uploads the body holds the file's path in UTF-8, not its content.
        const QString path = QString::fromUtf8(record->body);
        auto *file = new QFile(path);
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            log(700, QStringLiteral("send:") + record->url.toString() + QStringLiteral(" fail \n"));
            // The caller gets a null record; the owner's failure arrives later from the timer.
            return RecordPtr();
        }
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        // Ownership runs file to multipart to reply, so deleting the reply frees all three.
        file->setParent(multipart);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        part.setRawHeader("Content-Disposition",
                          QStringLiteral("form-data; name=\"file\";filename=\"%1\";")
                              .arg(escapedPartFileName(QFileInfo(path).fileName()))
                              .toUtf8());
        part.setBodyDevice(file);
        multipart->append(part);
        reply = m_manager->post(request, multipart);
        multipart->setParent(reply);
        record->multipart = multipart;
        record->uploadFile = file;
        connect(reply, &QNetworkReply::errorOccurred, this, &HttpRequest::slotError);
        connect(reply, &QNetworkReply::uploadProgress, this, &HttpRequest::slotUploadProgress);
        break;
    }
    default:
        // An unknown kind sends nothing, but the record stays pending until it times out.
        break;
    }

    if (reply) {
        // Handles count up from the last one, one per request; the property lets the log name a
        // reply that no longer has a record.
        reply->setProperty(kHandleProperty, ++m_lastHandle);
        // The reply and handle are set under the lock because findByReply, cancel and the timer
        // read records under it.
        QMutexLocker lock(&m_mutex);
        record->reply = reply;
        record->handle = m_lastHandle;
    }
    log(700, (record->kind == Post ? QStringLiteral("post-") : QStringLiteral("send-")) + handleText(record->handle)
                 + QStringLiteral("-threadid:") + callerThread + QLatin1Char(':') + record->url.toString()
                 + QLatin1Char('\n') + QString::fromUtf8(record->body));
    return record;
}

bool HttpRequest::sendSync(const QUrl &url, QByteArray &body, int timeout, CHttpBase *owner)
{
    QEventLoop loop;
    RecordPtr record(new Record);
    record->requestId = 0;
    record->kind = Get;
    record->url = url;
    record->owner = owner;
    record->timeout = timeout;
    // The wait loop marks the record as synchronous: completion skips the owner's callback and
    // instead stores the result and quits this loop.
    record->waitLoop = &loop;
    const QString caller = currentThreadText();
    runHere([&] { sendHere(record, caller); });
    // Runs this thread's events until a reply, an error or the timeout ends the wait.
    loop.exec();

    {
        // Something else ended the loop (the application quitting): never
        // leave a pointer to this loop behind.
        QMutexLocker lock(&m_mutex);
        if (m_pending.removeOne(record))
            record->syncOk = false;
    }
    // On an HTTP error status this is the error page; on a timeout, whatever had arrived so far.
    body = record->syncBody;
    // A reply is no error: only a wait that ended without one is.
    log(record->syncOk ? 700 : 300, (record->syncOk ? QStringLiteral("receive-sync-") : QStringLiteral("timeout-sync-"))
                 + handleText(record->handle) + QLatin1Char(':') + QString::fromUtf8(body) + QLatin1Char('\n'));
    return record->syncOk;
}

bool HttpRequest::takePending(const RecordPtr &record, bool ok, const QByteArray &body)
{
    QMutexLocker lock(&m_mutex);
    if (!m_pending.removeOne(record))
        return false;
    // The result is stored before quit is posted, so the waiter reads it once its loop returns.
    if (record->waitLoop) {
        record->syncOk = ok;
        record->syncBody = body;
        // Posted under the lock: the waiter cannot leave before it runs.
        QMetaObject::invokeMethod(record->waitLoop, &QEventLoop::quit, Qt::QueuedConnection);
    }
    return true;
}

void HttpRequest::complete(const RecordPtr &record, bool ok, const QByteArray &body, bool logReceive)
{
    // A record already taken by a timeout or cancel is not reported a second time.
    if (!takePending(record, ok, body))
        return;
    QNetworkReply *reply = record->reply;
    // Synchronous records and records without an owner get no callback.
    if (!record->waitLoop && record->owner) {
        if (logReceive)
            log(700, QStringLiteral("receive-") + handleText(record->handle) + QLatin1Char(':')
                         + QString::fromUtf8(body) + QLatin1Char('\n'));
        record->owner->onHttpReply(ok, record->requestId, body, record->handle);
    }
    if (reply)
        reply->deleteLater();
}

HttpRequest::RecordPtr HttpRequest::findByReply(QNetworkReply *reply) const
{
    QMutexLocker lock(&m_mutex);
    // Searches newest first.
    for (int i = m_pending.size() - 1; i >= 0; --i) {
        if (m_pending.at(i)->reply == reply)
            return m_pending.at(i);
    }
    return RecordPtr();
}

void HttpRequest::slotFinished(QNetworkReply *reply)
{
    const RecordPtr record = findByReply(reply);
    if (!record) {
        // Reached for HEAD replies and for replies whose record already left by error, timeout or
        // cancel.
        log(700, QStringLiteral("invalid-") + handleOf(reply) + QLatin1Char(':') + QString::fromUtf8(reply->readAll())
                     + QLatin1Char('\n'));
        // A HEAD reply belongs to its caller's shared pointer.
        if (!reply->property(kHeadProperty).toBool())
            reply->deleteLater();
        return;
    }
    const bool failed = isTransportFailure(reply);
    // A transport failure reports no body; any HTTP status counts as a reply with its body.
    complete(record, !failed, failed ? QByteArray() : reply->readAll(), true);
}

void HttpRequest::slotError(QNetworkReply::NetworkError error)
{
    // sender() is set only when a signal calls this slot; otherwise the cast gives null and
    // nothing happens.
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    log(300, QStringLiteral("receive-") + handleOf(reply) + QStringLiteral("error-content:")
                 + QString::number(static_cast<int>(error)));
    // For GET and upload, errorOccurred comes before finished, so this path usually takes the
    // record and slotFinished later logs the reply as invalid.
    const RecordPtr record = findByReply(reply);
    if (!record) {
        log(700, QStringLiteral("invalid-") + handleOf(reply) + QLatin1Char(':') + QString::fromUtf8(reply->readAll())
                     + QLatin1Char('\n'));
        return;
    }
    // An HTTP error status still counts as a reply: owners get an empty
    // body, a synchronous waiter the error page.
    const bool failed = isTransportFailure(reply);
    // The error line above already reports it; no "receive-" line follows.
    complete(record, !failed, !failed && record->waitLoop ? reply->readAll() : QByteArray(), false);
}

void HttpRequest::slotUploadProgress(qint64 bytesSent, qint64 bytesTotal)
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    // Progress after a timeout or cancel finds no record and is not passed on.
    const RecordPtr record = findByReply(reply);
    if (record && record->owner)
        record->owner->onUploadProgress(record->handle, bytesSent, bytesTotal);
}

// Runs each second: a pending record's elapsed grows by one per tick until it reaches its timeout,
// and the next tick expires it. With elapsed starting at 0 and a timeout of 3, ticks raise it to
// 1, 2 and 3 and the fourth expires it, between three and four seconds after sending.
void HttpRequest::eventLoop()
{
    QList<RecordPtr> expired;
    {
        QMutexLocker lock(&m_mutex);
        for (int i = m_pending.size() - 1; i >= 0; --i) {
            const RecordPtr &record = m_pending.at(i);
            if (record->elapsed < record->timeout)
                ++record->elapsed;
            else
                expired.append(record);
        }
    }
    for (const RecordPtr &record : qAsConst(expired)) {
        // The reply of an asynchronous request keeps running: when it ends
        // it is logged and freed by the finishing path.
        QNetworkReply *reply = record->reply;
        // Read before the record is taken, so a synchronous waiter gets whatever had arrived.
        const QByteArray arrived = record->waitLoop && reply ? reply->readAll() : QByteArray();
        // The lock was released above, so a reply or cancel may have taken the record in between.
        if (!takePending(record, false, arrived))
            continue;
        if (record->waitLoop) {
            // A synchronous record's reply is freed here; its waiter gets false and no owner is
            // called.
            if (reply)
                reply->deleteLater();
            continue;
        }
        if (record->owner) {
            log(300, QStringLiteral("timeout-") + handleText(record->handle) + QLatin1Char(':')
                         + record->url.toString() + QLatin1Char('\n'));
            record->owner->onHttpReply(false, record->requestId, QByteArray(), record->handle);
        }
    }
}

bool HttpRequest::cancel(int requestId, CHttpBase *owner)
{
    RecordPtr found;
    {
        QMutexLocker lock(&m_mutex);
        for (int i = m_pending.size() - 1; i >= 0; --i) {
            if (m_pending.at(i)->owner == owner && m_pending.at(i)->requestId == requestId) {
                found = m_pending.at(i);
                break;
            }
        }
    }
    // Cancelling calls no one back; the reply keeps running and, when it finishes, is logged as
    // invalid and freed.
    return found && takePending(found, false, QByteArray());
}

int HttpRequest::pendingCount(const CHttpBase *owner) const
{
    QMutexLocker lock(&m_mutex);
    return int(std::count_if(m_pending.cbegin(), m_pending.cend(),
                             [owner](const RecordPtr &record) { return record->owner == owner; }));
}

void HttpRequest::cancelOwner(CHttpBase *owner)
{
    // Takes every record of the owner out of the list without calling the owner back.
    QList<RecordPtr> dropped;
    {
        QMutexLocker lock(&m_mutex);
        for (int i = m_pending.size() - 1; i >= 0; --i) {
            if (m_pending.at(i)->owner == owner)
                dropped.append(m_pending.at(i));
        }
    }
    for (const RecordPtr &record : qAsConst(dropped)) {
        if (!takePending(record, false, QByteArray()))
            continue;
        // An upload would go on reading a file nobody wants any more.
        if (record->kind == Upload) {
            // Runs at once on the object's thread and is posted there from any other thread, since
            // the reply belongs to that thread.
            QMetaObject::invokeMethod(this, [record] {
                if (record->reply)
                    record->reply->abort();
            });
        }
    }
}

QSharedPointer<QNetworkReply> HttpRequest::head(const QUrl &url)
{
    QSharedPointer<QNetworkReply> result;
    runHere([&] {
        // Not added to the pending list, so there is no timeout or owner callback; slotFinished
        // logs its end as invalid and leaves deletion to the returned pointer.
        QNetworkReply *reply = m_manager->head(QNetworkRequest(url));
        reply->setProperty(kHandleProperty, ++m_lastHandle);
        reply->setProperty(kHeadProperty, true);
        // deleteLater as the deleter defers destruction to the reply's thread, whichever thread
        // drops the last reference.
        result = QSharedPointer<QNetworkReply>(reply, &QObject::deleteLater);
    });
    return result;
}

void HttpRequest::log(int level, const QString &text)
{
    // Any text containing "record", even inside a URL or body, goes to the record channel.
    const int channel = text.contains(QStringLiteral("record")) ? CLogger::RecordDebug : CLogger::DocDebug;
    CLogger::instance()->write(level, text, channel);
}
