#include "VolumeWidget.h"

#include <QHBoxLayout>

VolumeWidget::VolumeWidget(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setSpacing(10);
    m_layout->setContentsMargins(0, 0, 0, 0);
}
