#include "sourceManagerWidget.h"

sourceManagerWidget::sourceManagerWidget(QWidget* parent)
    : QWidget(parent)
{
}
