/*
 * Shared logic of the document layouts. initDocumentPanel stores the document widget and
 * right-hand panel; from then on, the document's right-button signal toggles the panel, and an
 * Enter on the panel resets that button. initDocumentPanel must run before any other method, since
 * they all dereference the stored pointers.
 */
#include "DocumentTemplateBase.h"

#include "CDocumentWidget.h"
#include "GEosObserverScheduler.h"

DocumentTemplateBase::DocumentTemplateBase(QWidget* parent)
    : ITemplateBase(parent)
{
}

void DocumentTemplateBase::initDocumentPanel(CDocumentWidget* document, QWidget* panel, bool postsResize)
{
    m_document = document;
    m_panel = panel;
    m_postsResize = postsResize;
    // A direct connection runs the toggle inside the document widget's emit.
    connect(document, &CDocumentWidget::visibleWidgetRight, this, &DocumentTemplateBase::onVisibleWidgetRight,
            Qt::DirectConnection);
    panel->installEventFilter(this);
}

QWidget* DocumentTemplateBase::renderWidget()
{
    return m_document->previewWidget();
}

QWidget* DocumentTemplateBase::documentWidget()
{
    return m_document;
}

void DocumentTemplateBase::setFullMode(bool full)
{
    m_document->setVisible(full);
    m_document->setCollapseButtonsVisible(full);
    // In the mini client the right-hand panel is all that shows.
    m_panel->show();
    if (m_postsResize)
        GEosNotify("resizeRenderSize", QVariantList());
    m_bFullMode = full;
}

bool DocumentTemplateBase::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the shown panel in full mode sets the right button unpinned, the opposite of the
    // state onVisibleWidgetRight sets after folding.
    if (m_bFullMode && !m_panel->isHidden() && watched == m_panel && event->type() == QEvent::Enter)
        m_document->setRightCollapseButton(true, false);
    return ITemplateBase::eventFilter(watched, event);
}

void DocumentTemplateBase::onVisibleWidgetRight()
{
    m_panel->setVisible(m_panel->isHidden());
    // Pinned, so the presenter can unfold the panel again from the pages.
    if (m_panel->isHidden())
        m_document->setRightCollapseButton(true, true);
}
