/*
 * Builds the "draw" record; stroke bytes that do not parse as a JSON object travel as an empty
 * object.
 */
#include "VelaRunoPageDrawRequest.h"

QByteArray VelaRunoPageDrawRequest::build() const
{
    QJsonObject object;
    object.insert(QStringLiteral("fileName"), value.fileName);
    object.insert(QStringLiteral("page"), value.page);
    object.insert(QStringLiteral("data"), bytesToJsonObject(value.data));
    return buildEnvelope(object);
}
