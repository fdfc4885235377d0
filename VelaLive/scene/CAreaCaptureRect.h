#pragma once

#include <QWidget>

// The green border of an area-capture frame with its corner marks. It lets
// mouse moves through to the frame, which resizes itself by the corners.
class CAreaCaptureRect : public QWidget
{
    Q_OBJECT

public:
    explicit CAreaCaptureRect(QWidget *parent = nullptr);

    int borderWidth() const;
    // Red corner marks while on; green, like the border, when off.
    void setHighlight(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_borderWidth = 5;
    bool m_highlight = true;
};
