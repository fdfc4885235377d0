#pragma once

#include "DocumentToolTypes.h"
#include "IDocPageSwitch.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QGraphicsView>
#include <QPointer>
#include <QSize>

class PlotScene;
class QScrollBar;
class VelaRunoDocObjectPage;

// Shows the drawing board of the current image or whiteboard page: fits it
// into the widget, zooms in fixed steps, shows the current tool's cursor and
// hands the tool bar's settings and commands to the page's board.
class PlotView : public QGraphicsView, public IDocPageSwitch
{
    Q_OBJECT

public:
    explicit PlotView(QWidget *parent = nullptr);

    void showPage(VelaRunoDocObjectPage *page) override;
    // Sends the clearing of every drawing and of this page, and the page again.
    void clearAllPaintInfo();

    VelaRunoDocObjectPage *shownPage() const { return currentPage; }
    QCursor currentToolCursor() const { return toolCursor; }
    int currentInputMode() const { return inputMode; }
    float currentFitScale() const { return fitScale; }
    int currentZoomLevel() const { return zoomLevel; }
    QFont currentTextFont() const { return textFont; }

public slots:
    void slotTextPixelSizeChange(int size);
    void slotPaintColorChange(QColor c);
    void slotPenWidthChange(int w);
    void redo();
    void undo();
    void zoomIn();
    void zoomOut();
    void reset();
    void clearScreen();
    void slotExecuteZoom(ZoomType operType);
    void slotDrawModeChange(INPUTMODE m);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PlotScene *plotScene() const;
    void computeFitScale();
    void computeZoomFactor();
    void applyZoom();
    void refit();
    // Scrolls the board's origin into view once the layout has settled.
    void scrollToOriginLater();
    void stepZoom(int step);

    QCursor toolCursor;
    QFont textFont;
    QSize lastSize;
    QColor penColor;
    int penWidth = 2;
    int inputMode = INPUT_PEN;
    QPointer<VelaRunoDocObjectPage> currentPage;
    float fitScale = 1.0f;
    int zoomLevel = 0;
    float zoomFactor = 1.0f;
    QScrollBar *horizontalBar;
    QScrollBar *verticalBar;
};
