#pragma once

#include <QPoint>
#include <QWidget>

// The strip at the top of the main window by which the presenter drags the
// frameless window around the desktop.
class VelaRunoWidgetTitle : public QWidget
{
    Q_OBJECT

public:
    // Made without a parent whatever the argument; the form's layout gives it one.
    explicit VelaRunoWidgetTitle(QWidget* parent = nullptr);

signals:
    void showMaxSize(bool);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;

private:
    QPoint m_lastCursorPos;
    bool m_normalSize = true;
    bool m_pressed = false;
};
