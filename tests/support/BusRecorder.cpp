/*
 * Keeps the arguments of every post it receives, in arrival order.
 */
#include "BusRecorder.h"

BusRecorder::BusRecorder(QObject* parent)
    : QObject(parent)
{
}

void BusRecorder::onPost(const QVariantList& args)
{
    posts.append(args);
}
