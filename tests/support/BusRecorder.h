#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>

// Records the posts of one bus channel.
class BusRecorder : public QObject
{
    Q_OBJECT

public:
    explicit BusRecorder(QObject* parent = nullptr);

    QList<QVariantList> posts;

public slots:
    void onPost(const QVariantList& args);
};
