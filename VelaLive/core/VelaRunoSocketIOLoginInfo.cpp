/*
 * Builds the "login" record by putting the four login fields into the value object and wrapping it
 * in the envelope.
 */
#include "VelaRunoSocketIOLoginInfo.h"

QByteArray VelaRunoSocketIOLoginInfo::build() const
{
    QJsonObject value;
    value.insert(QStringLiteral("userName"), userName);
    value.insert(QStringLiteral("viewId"), viewId);
    value.insert(QStringLiteral("userId"), userId);
    value.insert(QStringLiteral("role"), role);
    return buildEnvelope(value);
}
