#pragma once

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The "draw" data object that every drawing and every wipe travels as inside
// the room's "draw" action. Writers build it as a JSON object and hand it on
// as compact JSON text.
class DrawData
{
public:
    enum Type {
        ClearPage = 0,
        Undo = 1,
        Polyline = 2,
        Rectangle = 3,
        Ellipse = 4,
        Text = 5,
        ClearPages = 6,
        ClearDocument = 7,
        ClearAll = 8,
        DeleteDrawing = 9
    };

    // (red << 16) | (green << 8) | blue; alpha is not carried.
    static int colorToInt(const QColor &color);
    // The local time now as "yyyy-MM-dd-hh:mm:ss-zzzzzz".
    static QString makeDrawId();
    // A normalised coordinate: fixed notation with the given decimals, the
    // text QString::number(value, 'f', decimals) gives.
    static QString coordinate(double value, int decimals);
    // The same text appended to out.
    static void appendCoordinate(QByteArray &out, double value, int decimals);
    // {"x":"…","y":"…"} appended to out, a comma first unless out holds only "[".
    static void appendPoint(QByteArray &out, double x, double y, int decimals);
    // The same written at to, which has kPointRoom characters of room; null
    // when a coordinate takes Qt's own writer (huge values, NaN, more than
    // nine decimals).
    static char *writePoint(char *to, double x, double y, int decimals);
    static const int kPointRoom = 64;
    // [{"x":"…","y":"…"},…] as compact JSON: each point's coordinates
    // divided by width and height, written as coordinate() writes them.
    template <typename Points>
    static QByteArray pointList(const Points &points, double width, double height, int decimals);
    static QByteArray compact(const QJsonObject &object);

    // The members every shape carries; "draw" holds its geometry.
    static QJsonObject shape(Type type, const QJsonValue &page, int thickness, const QColor &color,
                             const QString &docId, const QString &drawId, int width, int height,
                             const QJsonValue &draw);
    // compact(shape(…)) with drawJson, compact JSON text, as its "draw",
    // written straight: strokes of hundreds of points are sent while drawing.
    static QByteArray compactShape(Type type, const QJsonValue &page, int thickness, const QColor &color,
                                   const QString &docId, const QString &drawId, int width, int height,
                                   const QByteArray &drawJson);
    // Clear one page (type 0) or take back its newest drawing (type 1).
    static QJsonObject pageCommand(Type type, int page, const QString &docId);
    // Clear the pages of a document (type 6) or the document (type 7).
    static QJsonObject documentCommand(Type type, const QString &docId);
    // Clear everything on every document.
    static QJsonObject clearAllCommand(const QString &docId);
    // Delete the one drawing named by drawId.
    static QJsonObject deleteCommand(const QString &drawId, const QString &docId, int page);
};

template <typename Points>
QByteArray DrawData::pointList(const Points &points, double width, double height, int decimals)
{
    QByteArray out(int(points.size()) * (kPointRoom + 1) + 2, Qt::Uninitialized);
    char *at = out.data();
    *at++ = '[';
    for (const auto &point : points) {
        if (at - out.constData() > 1)
            *at++ = ',';
        at = writePoint(at, point.x() / width, point.y() / height, decimals);
        if (!at) {
            out = "[";
            for (const auto &p : points)
                appendPoint(out, p.x() / width, p.y() / height, decimals);
            out += ']';
            return out;
        }
    }
    *at++ = ']';
    out.resize(int(at - out.constData()));
    return out;
}
