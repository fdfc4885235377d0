#pragma once

#include <QByteArray>
#include <QColor>
#include <QGraphicsObject>
#include <QPainterPath>
#include <QPen>
#include <QString>

class PlotScene;
class VelaRunoDocObjectPage;

// A drawing on the board of an image page. While it is drawn it covers the
// whole board so that it receives the drag; once finished it tells the scene
// whether it is a real drawing and announces itself to the room through its
// page with the draw data object that serialize() builds.
class BaseItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit BaseItem(PlotScene *scene, QGraphicsItem *parent = nullptr);

    // The eraser box touches the drawing; sets the highlight to the answer.
    virtual bool hitTest(const QRectF &box);
    // Asks the page to send the drawing.
    virtual void send();
    // The item's draw data object as compact JSON, under a new drawid; empty
    // for the base.
    virtual QByteArray serialize();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setPage(VelaRunoDocObjectPage *page);
    void setColor(const QColor &color);
    void setPenWidth(int width);
    void setViewScale(float scale);
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted; }
    QString currentDrawId() const { return drawId; }
    // Asks the page to send the deletion of this drawing under its drawid.
    void sendDelete();

    static int colorToInt(const QColor &color);

signals:
    void sigItemIsValid(bool bValid);

protected:
    QString makeDrawId();
    // The board point for a pointer position: 8 screen pixels left of and
    // below it, the tip of the pen cursor.
    QPointF offsetPoint(const QPointF &position) const;
    // Board width and height in whole pixels.
    int boardWidth() const;
    int boardHeight() const;
    QRectF boardRect() const;
    // The object every shape carries, with a new drawid; "draw" holds the geometry.
    QByteArray shapeObject(int type, const QJsonValue &draw);
    // The same with the geometry given as compact JSON text.
    QByteArray shapeText(int type, const QByteArray &drawJson);

    static bool isValidSegment(const QPointF &start, const QPointF &end);
    static bool isValidBox(const QPointF &start, const QPointF &end);

    QPen pen;
    PlotScene *boardScene;
    QPainterPath path;
    QColor color;
    int thickness = 2;
    float viewScale = 1.0f;
    VelaRunoDocObjectPage *page = nullptr;
    QString drawId;
    bool highlighted = false;
    QColor highlightColor;
};
