#include "VelaRunoOnlineListView.h"

VelaRunoOnlineListView::VelaRunoOnlineListView(QWidget* parent)
    : QListWidget(parent)
{
}

void VelaRunoOnlineListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    m_inserting = true;
    QListWidget::rowsInserted(parent, start, end);
    m_inserting = false;
}

void VelaRunoOnlineListView::updateEditorGeometries()
{
    if (!m_inserting) {
        QListWidget::updateEditorGeometries();
        return;
    }
    // The insertion has scheduled a layout, which places the row widgets.
    // It runs ahead of the paint that the new row asks for (a low-priority
    // event), so no row widget is ever drawn where the layout has not put it.
    if (m_placing)
        return;
    m_placing = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_placing = false;
            executeDelayedItemsLayout();
        },
        Qt::QueuedConnection);
}
