#pragma once

#include "DrawData.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;
class VelaRunoIMGItem;

// One finished drawing over a slide page: the drawn shape, which paints
// itself and answers the eraser, and the "draw" data object that announces
// it to the room. A record is built once; the page owns it.
class VelaRunoPixmap : public QObject
{
    Q_OBJECT

public:
    VelaRunoPixmap(int baseWidth, int baseHeight, QObject *parent);
    ~VelaRunoPixmap() override;

    void setDocId(const QString &docId);
    void setPageNum(int page);

    // Builders: false when the record is built already, its base size is
    // not set up, or the overlay size is empty.
    bool drawLines(const QList<QPoint> &points, const QSize &overlaySize, int lineSize, const QColor &color);
    bool drawRect(int x, int y, int width, int height, const QSize &overlaySize, int lineSize, const QColor &color);
    bool drawEllipse(int centerX, int centerY, int radiusX, int radiusY, const QSize &overlaySize, int lineSize,
                     const QColor &color);
    // box is in pixels of the base size.
    bool drawText(const QRect &box, const QString &text, const QColor &color, int textSize);

    const QByteArray &drawData() const { return m_drawData; }
    QString drawId() const { return m_drawId; }
    QString makeDrawId();

    void paint(const QRect &target, QPainter *painter);
    bool hitTest(const QSize &overlaySize, const QRect &box);
    void setSelected(bool selected);
    bool isSelected() const;

    static int colorToInt(const QColor &color);

private:
    bool canBuild(const QSize &overlaySize) const;
    void store(const QJsonObject &object);
    int scaledThickness(int lineSize, const QSize &overlaySize) const;
    void storeShape(DrawData::Type type, const QSize &overlaySize, int lineSize, const QColor &color,
                    const QJsonValue &draw);

    QSize m_baseSize;
    // The text builder reads the base size from this copy.
    QSize m_textBaseSize;
    bool m_drawn = false;
    QByteArray m_drawData;
    int m_pageNum = -1;
    std::unique_ptr<VelaRunoIMGItem> m_item;
    QString m_docId;
    QString m_drawId;
};
