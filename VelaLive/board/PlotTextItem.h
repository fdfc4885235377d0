#pragma once

#include "BaseItem.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class InputTextItem;

// A line of text on the board. The press opens an editor at the pointer;
// the text is committed when the editor loses focus or the board is pressed
// anywhere, and an empty text is dropped.
class PlotTextItem : public BaseItem
{
    Q_OBJECT

public:
    explicit PlotTextItem(PlotScene *scene, QGraphicsItem *parent = nullptr);
    ~PlotTextItem() override;

    void setFont(const QFont &font);

    bool hitTest(const QRectF &box) override;
    QByteArray serialize() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The committed text and its box in board pixels.
    QString committedText() const { return text; }
    QRectF textBox() const { return box; }
    bool isCommitted() const { return finished; }

protected:
    bool sceneEventFilter(QGraphicsItem *watched, QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void layoutText();

    InputTextItem *editor = nullptr;
    QString text;
    QPointF anchor;
    QFont font;
    bool finished = false;
    QRectF box;
};
