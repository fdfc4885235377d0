#pragma once

#include "CHttpBase.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// Fetches one address through the program's HTTP client and hands the
// outcome on as a signal: the body when a reply came, or false.
class getUrl : public QObject, public CHttpBase
{
    Q_OBJECT

public:
    explicit getUrl(QObject *parent = nullptr);

    void get(const QString &url);

    void onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle) override;

signals:
    void getEnd(bool ok, QByteArray body);
};
