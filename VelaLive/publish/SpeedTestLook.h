#pragma once

#include <QAbstractButton>
#include <QPalette>
#include <QWidget>

#include <initializer_list>

// The node chooser's small widgets: a white window background of their own
// and radio buttons that never take the focus.
inline void setNodeChooserLook(QWidget* widget, std::initializer_list<QAbstractButton*> radios)
{
    widget->setAutoFillBackground(true);
    QPalette white = widget->palette();
    white.setColor(QPalette::Window, Qt::white);
    widget->setPalette(white);
    for (QAbstractButton* radio : radios)
        radio->setFocusPolicy(Qt::NoFocus);
}
