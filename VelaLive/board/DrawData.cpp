/*
 * Builds the text of draw data objects. Shapes are assembled as compact JSON by hand, with keys in
 * sorted order, and the result matches what QJsonDocument would write for shape(). Coordinates are
 * written with integer-only fixed-point routines. Where a value falls outside their range, the
 * code falls back to Qt's number formatting. The command builders return QJsonObjects for
 * compact() to turn into text.
 */
#include "DrawData.h"

#include "LocalTimeText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstring>

int DrawData::colorToInt(const QColor &color)
{
    // Example: QColor(255, 128, 0) gives 16711680 + 32768 + 0 = 16744448.
    return (color.red() << 16) | (color.green() << 8) | color.blue();
}

namespace {

const char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                          "8081828384858687888990919293949596979899";

// n in decimal, two digits a step.
char *writeDigits(char *to, quint64 n)
{
    // 24 characters hold the 20 digits of the largest quint64.
    char digits[24];
    char *const end = digits + sizeof digits;
    char *at = end;
    // Digits are filled from the right, two per step: 12345 splits into 1, 23 and 45.
    while (n >= 100) {
        const unsigned pair = unsigned(n % 100) * 2;
        n /= 100;
        at -= 2;
        at[0] = kDigitPairs[pair];
        at[1] = kDigitPairs[pair + 1];
    }
    if (n >= 10) {
        at -= 2;
        at[0] = kDigitPairs[n * 2];
        at[1] = kDigitPairs[n * 2 + 1];
    } else {
        *--at = char('0' + n);
    }
    const int count = int(end - at);
    std::memcpy(to, at, size_t(count));
    return to + count;
}

char *writeInteger(char *to, qint64 n)
{
    if (n < 0) {
        *to++ = '-';
        // Negating in unsigned arithmetic avoids overflow for the most negative qint64.
        return writeDigits(to, quint64(0) - quint64(n));
    }
    return writeDigits(to, quint64(n));
}

// The fixed notation of value at to (room for 21 characters), or null for
// what takes Qt's own path: NaN, values of 2^32 / 10^decimals and more
// either side of zero, more than 9 decimals. The double's exact binary
// value is scaled in integers, so the digits are the exactly rounded ones
// and an exact half rounds up, as Qt does.
char *writeFixed(char *to, double value, int decimals)
{
    static const quint64 kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    // The scaled value must fit a quint64 power from the table, so only 0 to 9 decimals take this
    // path.
    if (decimals < 0 || decimals > 9)
        return nullptr;
    // Qt writes a sign for every negative value but zero.
    if (value < 0) {
        *to++ = '-';
        // The sign is written before rounding, so -0.0000001 at 6 decimals gives "-0.000000".
        // Negative zero fails the test and gets no sign.
        value = -value;
    }
    // The negated form also rejects NaN, and infinity fails the comparison. With 6 decimals, only
    // values below 4294.967296 pass.
    if (!(value * double(kPowers[decimals]) < 4294967296.0))
        return nullptr;
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int exponent = int(bits >> 52) & 0x7ff;
    quint64 mantissa = bits & ((quint64(1) << 52) - 1);
    // A zero exponent means a subnormal with no implicit leading bit, scaled by 2^-1074.
    int shift = 1074;
    if (exponent != 0) {
        mantissa |= quint64(1) << 52;
        shift = 1075 - exponent;
    }
    // value = mantissa / 2^shift; below 2^32 the shift is positive.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPowers[decimals];
    quint64 n = 0;
    // scaled stays below 2^83, so any shift of 100 or more leaves n at 0. Skipping the shift
    // avoids shifting a 128-bit value by 128 bits or more.
    if (shift < 100) {
        n = quint64(scaled >> shift);
        const unsigned __int128 rest = scaled - (static_cast<unsigned __int128>(n) << shift);
        // Rounds half up. For 0.5 at 6 decimals, the shift is 53 and the rest is 0, so n = 500000.
        if (rest >= static_cast<unsigned __int128>(1) << (shift - 1))
            ++n;
    }
    const quint64 whole = n / kPowers[decimals];
    quint64 fraction = n % kPowers[decimals];
    if (whole < 10)
        *to++ = char('0' + whole);
    else
        to = writeDigits(to, whole);
    if (decimals == 0)
        return to;
    *to++ = '.';
    char *const end = to + decimals;
    char *at = end;
    // Fraction digits fill from the right. For 500000 at 6 decimals the pairs come out as 00, 00,
    // 50, giving "0.500000".
    for (int left = decimals; left >= 2; left -= 2) {
        const unsigned pair = unsigned(fraction % 100) * 2;
        fraction /= 100;
        at -= 2;
        at[0] = kDigitPairs[pair];
        at[1] = kDigitPairs[pair + 1];
    }
    // An odd count leaves one digit. At 3 decimals, 500 writes "00" and then '5'.
    if (at > to)
        *--at = char('0' + fraction);
    return end;
}

// The members of a shape's text are written in the order and form of
// Qt's compact JSON: keys sorted, strings of plain ASCII as they are and
// integers as digits; anything else goes through Qt's writer.
void appendJson(QByteArray &out, const QJsonValue &value)
{
    if (value.isString()) {
        const QString text = value.toString();
        const QChar *c = text.constData();
        const QChar *end = c + text.size();
        // Strings of printable ASCII with no quote or backslash need no escaping, so they are
        // copied as they are.
        while (c < end && c->unicode() >= 0x20 && c->unicode() < 0x7f && *c != QLatin1Char('"')
               && *c != QLatin1Char('\\'))
            ++c;
        if (c == end) {
            out += '"';
            out += text.toLatin1();
            out += '"';
            return;
        }
    } else if (value.isDouble()) {
        const double d = value.toDouble();
        // Integral values below 2^53 are written as digits; negative zero and fractions go through
        // Qt.
        if (d == std::trunc(d) && std::abs(d) < 9007199254740992.0 && !(d == 0 && std::signbit(d))) {
            char text[24];
            out.append(text, int(writeInteger(text, qint64(d)) - text));
            return;
        }
    }
    // Qt writes only documents, so the value is wrapped in a one-element array and the brackets
    // are cut off. For example, 2.5 becomes "[2.5]" and then "2.5".
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    out.append(array.constData() + 1, array.size() - 2);
}

void appendMember(QByteArray &out, const char *key, qint64 value)
{
    // 48 characters hold the longest key, ",\"thickness\":" (13), plus the 20 digits and sign of a
    // qint64.
    char text[48];
    char *at = text;
    for (const char *k = key; *k; ++k)
        *at++ = *k;
    at = writeInteger(at, value);
    out.append(text, int(at - text));
}

} // namespace

QString DrawData::makeDrawId()
{
    // What QDateTime's "yyyy-MM-dd-hh:mm:ss-zzzzzz" writes: the milliseconds twice.
    return LocalTimeText::now("y-M-d-h:m:s-zz");
}

QString DrawData::coordinate(double value, int decimals)
{
    QByteArray text;
    appendCoordinate(text, value, decimals);
    return QString::fromLatin1(text);
}

void DrawData::appendCoordinate(QByteArray &out, double value, int decimals)
{
    char text[32];
    // Null from writeFixed means Qt's formatter writes the text.
    if (const char *end = writeFixed(text, value, decimals))
        out.append(text, int(end - text));
    else
        out += QString::number(value, 'f', decimals).toLatin1();
}

char *DrawData::writePoint(char *to, double x, double y, int decimals)
{
    static const char kX[] = "{\"x\":\"";
    static const char kY[] = "\",\"y\":\"";
    std::memcpy(to, kX, sizeof kX - 1);
    // writeFixed returns the end of what it wrote, so each part follows straight on.
    to = writeFixed(to + sizeof kX - 1, x, decimals);
    if (!to)
        return nullptr;
    std::memcpy(to, kY, sizeof kY - 1);
    to = writeFixed(to + sizeof kY - 1, y, decimals);
    if (!to)
        return nullptr;
    *to++ = '"';
    *to++ = '}';
    return to;
}

void DrawData::appendPoint(QByteArray &out, double x, double y, int decimals)
{
    // A size of 1 means only the opening "[", which needs no comma.
    if (out.size() > 1)
        out += ',';
    char text[kPointRoom];
    if (const char *end = writePoint(text, x, y, decimals)) {
        out.append(text, int(end - text));
        return;
    }
    out += "{\"x\":\"";
    appendCoordinate(out, x, decimals);
    out += "\",\"y\":\"";
    appendCoordinate(out, y, decimals);
    out += "\"}";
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
    QByteArray text;
    // The fixed members and their numbers take about 160 characters on top of the three strings.
    text.reserve(drawJson.size() + docId.size() + drawId.size() + 160);
    // Members follow the sorted order QJsonDocument uses, so the text equals compact(shape(…)) for
    // the same values.
    appendMember(text, "{\"alpha\":", 1);
    appendMember(text, ",\"color\":", colorToInt(color));
    text += ",\"docid\":";
    appendJson(text, docId);
    text += ",\"draw\":";
    text += drawJson;
    text += ",\"drawid\":";
    appendJson(text, drawId);
    appendMember(text, ",\"height\":", height);
    text += ",\"page\":";
    // page is a QJsonValue: a string from BaseItem, written quoted, or a number, written as
    // digits.
    appendJson(text, page);
    appendMember(text, ",\"thickness\":", thickness);
    appendMember(text, ",\"type\":", int(type));
    appendMember(text, ",\"width\":", width);
    text += '}';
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
