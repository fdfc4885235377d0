#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class desktopShareWidget;
}

// The always-on-top bar at the top centre of the primary screen while the
// whole desktop is the side source: it shows or hides the main window and
// stops the sharing. Three seconds after it appears, and whenever the pointer
// leaves it, it shrinks to a thin strip; the pointer over it brings it back.
class desktopShareWidget : public QWidget
{
    Q_OBJECT

public:
    explicit desktopShareWidget(QWidget *parent = nullptr);
    ~desktopShareWidget() override;

public slots:
    void on_toolButton_show_clicked();
    void on_toolButton_stop_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setUpButtons();
    // true: the main window is shown, so the button offers to hide it.
    void setShowButtonState(bool mainWindowShown);
    void setCollapsed(bool collapsed);

    std::unique_ptr<Ui::desktopShareWidget> ui;
    bool m_mainWindowShown = false;
    bool m_collapsed = false;
    QTimer *m_timer = nullptr;
};
