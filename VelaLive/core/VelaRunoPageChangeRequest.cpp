/*
 * Builds the "page_change" record by copying every field of value into a JSON object under fixed
 * keys and handing that object to buildEnvelope, which adds the action and time set on the base.
 */
#include "VelaRunoPageChangeRequest.h"

QByteArray VelaRunoPageChangeRequest::build() const
{
    QJsonObject object;
    object.insert(QStringLiteral("fileName"), value.fileName);
    object.insert(QStringLiteral("totalPage"), value.totalPage);
    object.insert(QStringLiteral("url"), value.url);
    object.insert(QStringLiteral("page"), value.page);
    object.insert(QStringLiteral("docid"), value.docid);
    object.insert(QStringLiteral("useSDK"), value.useSDK);
    object.insert(QStringLiteral("width"), value.width);
    object.insert(QStringLiteral("height"), value.height);
    object.insert(QStringLiteral("pageTitle"), value.pageTitle);
    return buildEnvelope(object);
}
