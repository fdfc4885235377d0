#pragma once

#include <QLabel>

// The green bar on top of an area-capture frame; dragging it moves the frame
// within the virtual desktop.
class CHandleLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CHandleLabel(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_pressPos;
    bool m_dragging = false;
};
