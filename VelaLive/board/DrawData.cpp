#include "DrawData.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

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
    QByteArray text;
    appendCoordinate(text, value, decimals);
    return QString::fromLatin1(text);
}

namespace {

// The fixed notation of value into to (room for 32 characters), or -1 where
// only exact decimal rounding is sure to give Qt's digits: below 2^32 the
// scaled value is off by less than 5e-7, so rounding it lands where exact
// rounding does unless it is within 1e-6 of a half; those, signs, large
// values and more decimals take Qt's exact path.
int writeFixed(char *to, double value, int decimals)
{
    static const quint64 kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    if (decimals < 0 || decimals > 9 || std::signbit(value))
        return -1;
    const double scaled = value * double(kPowers[decimals]);
    if (!(scaled < 4294967296.0))
        return -1;
    const double whole = std::floor(scaled);
    const double rest = scaled - whole;
    if (std::abs(rest - 0.5) <= 1e-6)
        return -1;
    quint64 n = quint64(whole) + (rest > 0.5 ? 1 : 0);
    char digits[24];
    int count = 0;
    for (int i = 0; i < decimals; ++i, n /= 10)
        digits[count++] = char('0' + n % 10);
    if (decimals > 0)
        digits[count++] = '.';
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    for (int i = 0; i < count; ++i)
        to[i] = digits[count - 1 - i];
    return count;
}

} // namespace

void DrawData::appendCoordinate(QByteArray &out, double value, int decimals)
{
    char text[32];
    const int length = writeFixed(text, value, decimals);
    if (length < 0)
        out += QString::number(value, 'f', decimals).toLatin1();
    else
        out.append(text, length);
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

QByteArray DrawData::compactShape(Type type, const QJsonValue &page, int thickness, const QColor &color,
                                  const QString &docId, const QString &drawId, int width, int height,
                                  const QByteArray &drawJson)
{
    QByteArray text = compact(shape(type, page, thickness, color, docId, drawId, width, height, QJsonArray()));
    // Keys are written in order; inside a string every quote is escaped, so
    // this can only be the member itself.
    static const QByteArray placeholder("\"draw\":[]");
    const int at = text.indexOf(placeholder);
    text.replace(at + placeholder.size() - 2, 2, drawJson);
    return text;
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
