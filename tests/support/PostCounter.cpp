/*
 * Each call of the onPost slot adds one to the public count.
 */
#include "PostCounter.h"

PostCounter::PostCounter(QObject* parent)
    : QObject(parent)
{
}

void PostCounter::onPost()
{
    ++count;
}
