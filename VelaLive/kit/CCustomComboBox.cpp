/*
 * Replaces the popup with a list view that shows a pointing-hand cursor and shows each hovered
 * item's text as a tool tip.
 */
#include "CCustomComboBox.h"

#include "PlainToolTip.h"

#include <QCursor>
#include <QListView>
#include <QToolTip>

CCustomComboBox::CCustomComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_listView(new QListView(this))
{
    setView(m_listView);
    m_listView->setCursor(Qt::PointingHandCursor);
    connect(m_listView, &QListView::entered, this, &CCustomComboBox::slotEntered);
}

void CCustomComboBox::slotEntered(const QModelIndex &index)
{
    // The tip is set 10 pixels right of the pointer so the cursor does not cover it.
    QToolTip::showText(QCursor::pos() + QPoint(10, 0), plainToolTip(index.data(Qt::DisplayRole).toString()));
}
