#pragma once

#include "DocumentToolTypes.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class VelaRunoDocObjectPage;
class VelaRunoTextInputWidget;

// The drawing surface over slide pages: a translucent tool window on top of
// the slide player that turns gestures into finished shapes (pen, line,
// rectangle, circle, text) and hands each to the shown page, which keeps
// and sends it. With the eraser the page highlights and deletes records.
class VelaRunoPaintWidget : public QWidget
{
    Q_OBJECT

public:
    // The longest pen stroke sent has one point fewer.
    static constexpr int strokePointLimit = 230;

    explicit VelaRunoPaintWidget(QWidget *parent = nullptr);

    // On: a frameless translucent tool window that paints the drawings.
    // Where nothing composes the desktop such a window would be black: the
    // overlay then stays a translucent child of its parent.
    void setOverlayMode(bool on);
    // Places the overlay over the screen rectangle and on top.
    void placeOver(const QRect &screenRect);
    void setInputMode(INPUTMODE mode);
    void setPenColor(const QColor &color);
    // A size of 2 or less becomes 1.
    void setLineSize(int size);
    // The text size; at least 2.
    void setPenSize(int size);
    void undo();
    void redo();
    void clearScreen();

    INPUTMODE inputMode() const { return m_inputMode; }
    QColor penColor() const { return m_penColor; }
    int lineSize() const { return m_lineSize; }
    int textSize() const { return m_textSize; }
    float scaleFactor() const { return m_scaleFactor; }
    QCursor toolCursor() const { return m_toolCursor; }
    VelaRunoDocObjectPage *page() const;
    bool isMouseDown() const { return m_mouseDown; }
    bool isDrawing() const { return m_drawing; }

public slots:
    void slotUpdateScaleFactor(float factor);
    // A null page keeps the page shown.
    void slotShowPage(VelaRunoDocObjectPage *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool gateOpen() const;
    void commitText();
    // A fresh scratch layer; nearly transparent once the overlay is a window
    // of its own, so that it still takes the mouse.
    void resetScratch(const QColor &fill);
    void updateMainWindowCursor();

    QCursor m_toolCursor;
    QImage m_scratch;
    INPUTMODE m_inputMode = INPUT_PEN;
    QPoint m_pressPoint;
    QColor m_penColor;
    int m_lineSize = 1;
    int m_textSize = 15;
    QList<QPoint> m_strokePoints;
    QRect m_shapeRect;
    int m_radiusX = 0;
    int m_radiusY = 0;
    VelaRunoTextInputWidget *m_textBox;
    QPointer<VelaRunoDocObjectPage> m_page;
    // The page shown when the text box was opened; its text goes there.
    QPointer<VelaRunoDocObjectPage> m_textPage;
    QTimer cursorTimer;
    bool m_overlayMode = false;
    bool m_mouseDown = false;
    bool m_drawing = false;
    float m_scaleFactor = 1.0f;
};
