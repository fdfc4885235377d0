/*
 * Passes only left-button double clicks on to the list, so other buttons' double clicks never open
 * a row.
 */
#include "SourceListWidget.h"

#include <QMouseEvent>

SourceListWidget::SourceListWidget(QWidget *parent)
    : QListWidget(parent)
{
}

void SourceListWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        QListWidget::mouseDoubleClickEvent(event);
}
