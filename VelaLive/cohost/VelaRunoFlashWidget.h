#pragma once

#include <QWidget>

namespace Ui {
class VelaRunoFlashWidget;
}

// The speak panel of the right-hand panel: the presenter opens and closes
// co-hosting for the room with its one button.
class VelaRunoFlashWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VelaRunoFlashWidget(QWidget* parent = nullptr);
    ~VelaRunoFlashWidget() override;

    // open: the button offers to open co-hosting (blue), otherwise to close
    // it (orange).
    void setOpenButtonState(bool open, bool enabled);

signals:
    void sigStartInteraction();
    void sigStopInteraction();

private:
    Ui::VelaRunoFlashWidget* ui;
};
