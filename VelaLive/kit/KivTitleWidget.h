#pragma once

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPoint>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The kit's title bar: optional icon, title, minimise, maximise and close
// buttons. Dragging it moves the widget it was built with; a double-click
// asks for maximise.
class KivTitleWidget : public QFrame
{
    Q_OBJECT

public:
    explicit KivTitleWidget(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setIcon(const QPixmap &icon, bool visible = true);
    void setMinimizeButtonVisible(bool visible);
    void setMaximizeButtonVisible(bool visible);
    // 0 minimise, 1 maximise, 2 close; null for any other index.
    QPushButton *button(int index) const;
    void updateMaximizeButton(bool canMaximize);

signals:
    void showMinimize();
    void showMaximize();
    void closeWidget();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void init();

    QHBoxLayout *m_mainLayout = nullptr;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QList<QPushButton *> m_buttons;
    QWidget *m_window = nullptr;
    bool m_maximizeEnabled = true;
    bool m_pressed = false;
    bool m_maximized = false;
    QPoint m_dragOffset;
    int m_workAreaHeight = 0;
};
