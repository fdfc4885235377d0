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
    // A normalised coordinate: fixed notation with the given decimals.
    static QString coordinate(double value, int decimals);
    static QByteArray compact(const QJsonObject &object);

    // The members every shape carries; "draw" holds its geometry.
    static QJsonObject shape(Type type, const QJsonValue &page, int thickness, const QColor &color,
                             const QString &docId, const QString &drawId, int width, int height,
                             const QJsonValue &draw);
    // Clear one page (type 0) or take back its newest drawing (type 1).
    static QJsonObject pageCommand(Type type, int page, const QString &docId);
    // Clear the pages of a document (type 6) or the document (type 7).
    static QJsonObject documentCommand(Type type, const QString &docId);
    // Clear everything on every document.
    static QJsonObject clearAllCommand(const QString &docId);
    // Delete the one drawing named by drawId.
    static QJsonObject deleteCommand(const QString &drawId, const QString &docId, int page);
};
