#include "VelaRunoOnlineListView.h"

VelaRunoOnlineListView::VelaRunoOnlineListView(QWidget* parent)
    : QListWidget(parent)
{
}

void VelaRunoOnlineListView::holdLayout()
{
    m_held = true;
}

void VelaRunoOnlineListView::releaseLayout()
{
    m_held = false;
    if (!isVisible())
        return;
    scheduleDelayedItemsLayout();
    executeDelayedItemsLayout();
}

void VelaRunoOnlineListView::updateEditorGeometries()
{
    // Qt runs the whole pending layout from here after every row change.
    if (!m_held)
        QListWidget::updateEditorGeometries();
}
