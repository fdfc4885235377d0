#pragma once

#include <QSlider>

// A slider that jumps to a press anywhere on its groove and reports the press.
class CustomSlider : public QSlider
{
    Q_OBJECT

public:
    explicit CustomSlider(QWidget *parent = nullptr);

signals:
    void costomSliderClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
