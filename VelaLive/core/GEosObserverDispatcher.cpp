/*
 * The constructor only sets the parent; moc generates the signal's body.
 */
#include "GEosObserverDispatcher.h"

GEosObserverDispatcher::GEosObserverDispatcher(QObject *parent)
    : QObject(parent)
{
}
