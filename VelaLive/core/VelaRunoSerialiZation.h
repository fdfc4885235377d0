#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Envelope of the records sent over the realtime channel:
// {"action": action, "time": time, "value": {...}} as compact JSON.
// Records are filled on the stack by their sender and built once.
struct VelaRunoSerialiZation
{
    QString action;
    int time = 0;

    virtual QByteArray build() const = 0;

protected:
    ~VelaRunoSerialiZation() = default;
    // The envelope around value, or empty bytes if building failed.
    QByteArray buildEnvelope(const QJsonObject &value) const;
};

// The bytes parsed as a JSON object; anything else gives the empty object.
QJsonObject bytesToJsonObject(const QByteArray &bytes);
// The object as compact JSON bytes, as the realtime channel carries it.
QByteArray jsonObjectToBytes(const QJsonObject &object);
