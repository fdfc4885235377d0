#include "VelaRunoOnlineListView.h"

#include "VelaRunoOnlineListItem.h"
#include "VelaRunoOnlineListWidget.h"

#include <QLayout>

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
    if (isVisible()) {
        scheduleDelayedItemsLayout();
        executeDelayedItemsLayout();
    }
    placeRows();
}

VelaRunoOnlineListWidget* VelaRunoOnlineListView::rowWidget(const QListWidgetItem* item) const
{
    return m_rows.value(item);
}

void VelaRunoOnlineListView::releaseRow(const QListWidgetItem* item)
{
    if (VelaRunoOnlineListWidget* row = m_rows.take(item))
        letGo(row);
}

void VelaRunoOnlineListView::letGo(VelaRunoOnlineListWidget* row)
{
    if (row->canShowAnotherStudent()) {
        m_spare.append(row);
        return;
    }
    // It may be running the kick that removes its row.
    row->hide();
    row->deleteLater();
}

void VelaRunoOnlineListView::placeRows()
{
    if (m_held || m_placing)
        return;
    // Asking for a row's place runs a pending layout, which comes back here.
    m_placing = true;
    QHash<const QListWidgetItem*, VelaRunoOnlineListWidget*> before;
    before.swap(m_rows);
    QList<QPair<VelaRunoOnlineListItem*, QRect>> needed;
    const auto show = [&](VelaRunoOnlineListItem* item, const QRect& place) {
        if (VelaRunoOnlineListWidget* row = before.take(item)) {
            row->setGeometry(place);
            m_rows.insert(item, row);
        } else {
            needed.append({item, place});
        }
    };
    if (isVisible()) {
        const QRect area = viewport()->rect();
        const QModelIndex top = indexAt(area.topLeft());
        for (int i = top.isValid() ? top.row() : 0; i < count(); ++i) {
            auto* item = static_cast<VelaRunoOnlineListItem*>(this->item(i));
            const QRect place = visualItemRect(item);
            if (place.top() > area.bottom())
                break;
            if (place.intersects(area))
                show(item, place);
        }
    } else {
        // Hidden, the view is laid out only once shown; until then its rows
        // in view are the first ones that fit in the size its layouts give
        // it, each a row high, where the layout will put them.
        QList<QWidget*> above;
        for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
            above.prepend(w);
        for (QWidget* w : qAsConst(above)) {
            if (QLayout* layout = w->layout())
                layout->activate();
        }
        const QSize area = contentsRect().size();
        const int height = VelaRunoOnlineListWidget::rowHeight();
        for (int i = 0; i < count() && i * height < area.height(); ++i)
            show(static_cast<VelaRunoOnlineListItem*>(item(i)), QRect(0, i * height, area.width(), height));
    }
    for (VelaRunoOnlineListWidget* row : qAsConst(before))
        letGo(row);
    for (const auto& entry : qAsConst(needed)) {
        VelaRunoOnlineListWidget* row = nullptr;
        if (entry.first->isStudent() && !m_spare.isEmpty()) {
            row = m_spare.takeLast();
        } else {
            row = new VelaRunoOnlineListWidget(viewport());
            connect(row, &VelaRunoOnlineListWidget::priMsgPeople, this, &VelaRunoOnlineListView::priMsgPeople);
        }
        entry.first->showOn(row);
        row->setGeometry(entry.second);
        row->show();
        m_rows.insert(entry.first, row);
    }
    qDeleteAll(m_spare);
    m_spare.clear();
    m_placing = false;
}

void VelaRunoOnlineListView::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    placeRows();
}

void VelaRunoOnlineListView::updateEditorGeometries()
{
    // Qt runs this after every layout and every row change.
    if (m_held)
        return;
    QListWidget::updateEditorGeometries();
    placeRows();
}
