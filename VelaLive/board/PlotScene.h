#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsScene>
#include <QList>
#include <QRectF>
#include <QTransform>

class BaseItem;
class FlashWidgetItem;
class QGraphicsPixmapItem;
class QGraphicsProxyWidget;
class UnderLayer;
class VelaRunoDocObjectPage;

// The drawing board of one document page: the page picture (or the slide
// player) at the bottom and the presenter's drawings above it. Presses make
// new drawings with the current tool; the scene keeps the drawings shown and
// those taken back by undo, clear or the eraser.
class PlotScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit PlotScene(VelaRunoDocObjectPage *page, QObject *parent = nullptr);
    ~PlotScene() override;

    void initBackground();
    void createBackground();
    void removeBackground();

    void setInputMode(int mode);
    void setViewMatrix(const QTransform &matrix);
    void setTextFont(const QFont &font);

    // Un-highlights what the eraser points at.
    void clearHighlight();
    // Deletes every drawing, shown or taken back; nothing is sent.
    void clearAllItems();

    bool canUndo() const { return !doneItems.isEmpty(); }
    bool canRedo() const { return !undoneItems.isEmpty(); }
    // Shown drawings, oldest first, and those taken back, most recent last.
    const QList<BaseItem *> &shownItems() const { return doneItems; }
    const QList<BaseItem *> &takenBackItems() const { return undoneItems; }
    int highlightedIndex() const { return highlightIndex; }
    // Drawing follows the realtime channel: none before it connects.
    bool isDrawingEnabled() const;
    int currentInputMode() const { return inputMode; }
    QColor currentColor() const { return penColor; }
    int currentPenWidth() const { return penWidth; }
    QFont currentTextFont() const { return textFont; }
    QTransform currentViewMatrix() const { return viewMatrix; }
    QGraphicsPixmapItem *backgroundItem() const { return background; }

public slots:
    void redo();
    void undo();
    void clearScreen();
    void slotColorChange(QColor color);
    void slotFontChange(QFont font);
    void slotPenWidthChange(int width);
    void rubberHitTest(QRectF box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void createPenItem();
    void createCircleItem();
    void createRectItem();
    void createLineItem();
    void createTextItem();
    void eraseHighlighted();
    // Gives a new drawing the current settings and puts it on the board.
    void addDrawing(BaseItem *item);
    void onItemValid(BaseItem *item, bool valid);
    bool isValidIndex(int index) const { return index >= 0 && index < doneItems.size(); }

    UnderLayer *layer;
    QGraphicsPixmapItem *background = nullptr;
    QGraphicsProxyWidget *flashProxy = nullptr;
    FlashWidgetItem *flashItem = nullptr;
    VelaRunoDocObjectPage *page;
    int inputMode = 2;
    QList<BaseItem *> doneItems;
    QList<BaseItem *> undoneItems;
    QTransform viewMatrix;
    QColor penColor = Qt::red;
    QFont textFont;
    int penWidth = 2;
    int highlightIndex = -1;
};
