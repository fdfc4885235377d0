/*
 * Wraps CHttpBase: get() sends a request with id 0, and onHttpReply passes the outcome on as
 * getEnd, with an empty body when ok is false.
 */
#include "getUrl.h"

#include <QDebug>

namespace {
const int kTimeoutSeconds = 60;
}

getUrl::getUrl(QObject *parent)
    : QObject(parent)
{
}

void getUrl::get(const QString &url)
{
    qDebug() << "getUrl::get" << url;
    httpGet(url, 0, kTimeoutSeconds);
}

void getUrl::onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle)
{
    Q_UNUSED(requestId);
    Q_UNUSED(handle);
    emit getEnd(ok, ok ? body : QByteArray());
}
