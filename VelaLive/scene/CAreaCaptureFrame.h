#pragma once

#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class IBroadcastEngine;
class QMouseEvent;

namespace Ui {
class CAreaCaptureFrame;
}

// A frameless, always-on-top frame around the screen rectangle that an
// area-capture source records. It is dragged by its handle bar and resized by
// its corners; 40 ms after it last moved or changed size it hands its inner
// rectangle to the engine and shows the captured size in the handle. Where
// nothing composes the desktop, the window is cut to its handle and border,
// so that the captured area stays visible through it.
class CAreaCaptureFrame : public QWidget
{
    Q_OBJECT

public:
    // Callers pass the current engine and no parent: the frame is a window.
    explicit CAreaCaptureFrame(IBroadcastEngine *engine, QWidget *parent = nullptr);
    ~CAreaCaptureFrame() override;

    void setSourceName(const QString &name);
    void setResizable(bool resizable);
    // Places the frame so that its inner rectangle is rect (screen coordinates).
    void setCaptureRect(const QRect &rect);
    QRect captureRect() const;
    // Draws the corner marks green, like the border.
    void clearHighlight();

public slots:
    void slotUpdateAreaGeometry();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // 0 none, 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right.
    int cornerAt(const QPoint &pos) const;
    void dragCorner(QMouseEvent *event);
    void restartUpdateTimer();
    int handleHeight() const;
    void updateShape();

    std::unique_ptr<Ui::CAreaCaptureFrame> ui;
    QPoint m_pressPos;
    bool m_pressed = false;
    QRect m_pressGeometry;
    IBroadcastEngine *m_engine = nullptr;
    bool m_resizable = true;
    QString m_sourceName;
    QTimer m_updateTimer;
    int m_grabbedCorner = 0;
    bool m_translucent = true;
};
