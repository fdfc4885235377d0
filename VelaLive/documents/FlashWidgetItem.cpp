/*
 * A widget standing for one slide page; it takes the cursor carried by each
 * "updateFlashWidgetCursor" message and ignores messages with no arguments.
 */
#include "FlashWidgetItem.h"

#include "GEosObserverScheduler.h"

#include <QCursor>

FlashWidgetItem::FlashWidgetItem(VelaRunoDocObjectPage *page, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
{
    GEosSubscribe("updateFlashWidgetCursor", this, SLOT(slotUpdateCursor(QVariantList)));
}

void FlashWidgetItem::slotUpdateCursor(QVariantList args)
{
    if (!args.isEmpty())
        setCursor(args.first().value<QCursor>());
}
