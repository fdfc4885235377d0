#pragma once

#include <QObject>
#include <QVariantList>

// One end of a named bus channel on one thread: either the publisher that
// posts of its thread leave through, or the subscriber that its thread's
// receivers are connected to.
class GEosObserverDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit GEosObserverDispatcher(QObject *parent);

signals:
    void updated(QVariantList args);
};
