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
    // [{"x":"…","y":"…"},…] as compact JSON: each point's coordinates
    // divided by width and height, written as coordinate() writes them.
    template <typename Points>
    static QByteArray pointList(const Points &points, double width, double height, int decimals);
    static QByteArray compact(const QJsonObject &object);

    // The members every shape carries; "draw" holds its geometry.
    static QJsonObject shape(Type type, const QJsonValue &page, int thickness, const QColor &color,
                             const QString &docId, const QString &drawId, int width, int height,
                             const QJsonValue &draw);
    // compact(shape(…)) with drawJson, compact JSON text, as its "draw":
    // strokes of hundreds of points are written without a JSON object each.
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
    QByteArray out;
    out.reserve(int(points.size()) * (2 * decimals + 40) + 2);
    out += '[';
    for (const auto &point : points) {
        out += out.size() > 1 ? ",{\"x\":\"" : "{\"x\":\"";
        appendCoordinate(out, point.x() / width, decimals);
        out += "\",\"y\":\"";
        appendCoordinate(out, point.y() / height, decimals);
        out += "\"}";
    }
    out += ']';
    return out;
}
