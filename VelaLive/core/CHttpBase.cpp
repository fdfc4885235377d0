/*
 * Forwards each request to the shared HttpRequest manager and passes this object as the owner, so
 * that replies and cancellation are matched to it; the destructor cancels whatever this owner
 * still has pending.
 */
#include "CHttpBase.h"

#include "HttpRequest.h"

#include <QUrl>

CHttpBase::~CHttpBase()
{
    // Without a manager nothing can be pending.
    if (HttpRequest *manager = HttpRequest::existing())
        manager->cancelOwner(this);
}

// Does nothing unless a subclass overrides it.
void CHttpBase::onUploadProgress(qint64, qint64, qint64)
{
}

int CHttpBase::request(const QString &url, int requestId, int kind, int timeout, const QByteArray &body)
{
    const auto record = HttpRequest::instance()->send(requestId, kind, QUrl(url, QUrl::TolerantMode), body,
                                                      timeout, this);
    // -1 when the manager returned no record; otherwise the record's handle, narrowed to int.
    return record ? static_cast<int>(record->handle) : -1;
}

int CHttpBase::httpGet(const QString &url, int requestId, int timeout)
{
    return request(url, requestId, HttpRequest::Get, timeout, QByteArray());
}

bool CHttpBase::httpSyncRequest(const QString &url, QByteArray &body, int timeout)
{
    return HttpRequest::instance()->sendSync(QUrl(url, QUrl::TolerantMode), body, timeout, this);
}

int CHttpBase::httpUpload(const QString &url, int requestId, const QByteArray &filePath, int timeout)
{
    return request(url, requestId, HttpRequest::Upload, timeout, filePath);
}

bool CHttpBase::cancelRequest(int requestId)
{
    return HttpRequest::instance()->cancel(requestId, this);
}

QSharedPointer<QNetworkReply> CHttpBase::httpHead(const QString &url)
{
    return HttpRequest::instance()->head(QUrl(url, QUrl::TolerantMode));
}
