#include "DrawData.h"

#include <QDateTime>
#include <QJsonDocument>

int DrawData::colorToInt(const QColor &color)
{
    return (color.red() << 16) | (color.green() << 8) | color.blue();
}

QString DrawData::makeDrawId()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh:mm:ss-zzzzzz"));
}

QString DrawData::coordinate(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QByteArray DrawData::compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject DrawData::shape(Type type, const QJsonValue &page, int thickness, const QColor &color,
                            const QString &docId, const QString &drawId, int width, int height,
                            const QJsonValue &draw)
{
    return {{QStringLiteral("type"), int(type)},
            {QStringLiteral("page"), page},
            {QStringLiteral("thickness"), thickness},
            {QStringLiteral("color"), colorToInt(color)},
            {QStringLiteral("alpha"), 1},
            {QStringLiteral("docid"), docId},
            {QStringLiteral("drawid"), drawId},
            {QStringLiteral("width"), width},
            {QStringLiteral("height"), height},
            {QStringLiteral("draw"), draw}};
}

QJsonObject DrawData::pageCommand(Type type, int page, const QString &docId)
{
    return {{QStringLiteral("alpha"), 1},
            {QStringLiteral("color"), 0},
            {QStringLiteral("thickness"), 5},
            {QStringLiteral("page"), page},
            {QStringLiteral("draw"), QJsonObject()},
            {QStringLiteral("type"), int(type)},
            {QStringLiteral("docid"), docId}};
}

QJsonObject DrawData::documentCommand(Type type, const QString &docId)
{
    return {{QStringLiteral("alpha"), 1},
            {QStringLiteral("color"), 0},
            {QStringLiteral("thickness"), 1},
            {QStringLiteral("page"), 0},
            {QStringLiteral("draw"), QJsonObject()},
            {QStringLiteral("type"), int(type)},
            {QStringLiteral("docid"), docId}};
}

QJsonObject DrawData::clearAllCommand(const QString &docId)
{
    return {{QStringLiteral("docid"), docId}, {QStringLiteral("page"), 0}, {QStringLiteral("type"), int(ClearAll)}};
}

QJsonObject DrawData::deleteCommand(const QString &drawId, const QString &docId, int page)
{
    return {{QStringLiteral("drawid"), drawId},
            {QStringLiteral("type"), int(DeleteDrawing)},
            {QStringLiteral("docid"), docId},
            {QStringLiteral("page"), page}};
}
