/*
 * Turns records into the compact JSON bytes sent over the realtime channel and converts between
 * byte buffers and JSON objects.
 */
#include "VelaRunoSerialiZation.h"

#include <QJsonDocument>

#include <new>

QByteArray VelaRunoSerialiZation::buildEnvelope(const QJsonObject &value) const
{
    // Running out of memory while building gives empty bytes instead of an exception, so a sender
    // must treat an empty result as a failed build.
    try {
        QJsonObject envelope;
        envelope.insert(QStringLiteral("action"), action);
        envelope.insert(QStringLiteral("time"), time);
        envelope.insert(QStringLiteral("value"), value);
        return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    } catch (const std::bad_alloc &) {
        return QByteArray();
    }
}

// Invalid JSON, or JSON whose top level is an array, yields an empty object.
QJsonObject bytesToJsonObject(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

QByteArray jsonObjectToBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
