#include "CustomSlider.h"

#include <QMouseEvent>

CustomSlider::CustomSlider(QWidget *parent)
    : QSlider(parent)
{
}

void CustomSlider::mousePressEvent(QMouseEvent *event)
{
    // A press on the handle still starts a drag.
    QSlider::mousePressEvent(event);
    const double ratio = width() > 0 ? double(event->x()) / width() : 0.0;
    setValue(minimum() + static_cast<int>((maximum() - minimum()) * ratio));
    emit costomSliderClicked();
}
