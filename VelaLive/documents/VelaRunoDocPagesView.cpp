/*
 * Shows one button per page of the open document in a horizontal strip and keeps m_currentPage in
 * step with clicks, arrow requests and jumps. setPages picks the page to show, and refreshButtons
 * throws the old content widget away and builds a new one. The new widget holds a QButtonGroup
 * whose ids are page numbers counted from 1. updatePageNumber reports "n/total" and hands a
 * downloaded page to the page switch. Only pages in state 5 are shown, and a click on a page in
 * state 7 asks its button to load again.
 */
#include "VelaRunoDocPagesView.h"

#include "GEosObserverScheduler.h"
#include "IDocPageSwitch.h"
#include "VelaRunoDocObject.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoPagesButton.h"
#include "VelaRunoWhiteBoardDocObject.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace {

// The room one button takes in the row: its fixed 120 pixels plus the layout's 8-pixel spacing.
const int kButtonSlot = 128;

} // namespace

VelaRunoDocPagesView::VelaRunoDocPagesView(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Arrow requests come through the observer scheduler and do nothing until a strip, a current
    // page and a page switch exist.
    GEosSubscribe("showLeftPage", this, SLOT(pageLeft()));
    GEosSubscribe("showRightPage", this, SLOT(pageRight()));
}

void VelaRunoDocPagesView::setPages(VelaRunoDocObject *docs)
{
    if (!docs)
        return;
    const QList<VelaRunoDocObjectPage *> &pages = docs->content()->pages();
    // The shift buttons are only asked for when there is more than one page.
    GEosNotifyValue("IsNeedPageShiftBtn", pages.size() > 1);
    m_docId = docs->docId();
    m_doc = docs;
    // The document's own current page wins; otherwise the first page is taken.
    if (docs->currentPage()) {
        m_currentPage = docs->currentPage();
    } else if (!pages.isEmpty()) {
        m_currentPage = pages.first();
    } else {
        // Nothing to show: no page of an earlier document stays behind.
        clearButtons();
        m_currentPage = nullptr;
        emit pageNumberShowText(QStringLiteral("0/0"));
        return;
    }
    refreshButtons();
}

void VelaRunoDocPagesView::refreshButtons()
{
    if (!m_currentPage)
        return;
    clearButtons();
    buildButtons();
    // Checking and scrolling wait for a timer, after the new content widget has been set.
    if (VelaRunoPagesButton *button = m_pageButtons.value(m_currentPage))
        makeVisibleSoon(button);
    updatePageNumber(m_currentPage);
}

void VelaRunoDocPagesView::makeVisibleSoon(VelaRunoPagesButton *button)
{
    // A rebuild may delete the button before the timer fires; the QPointer turns that case into a
    // no-op.
    QPointer<VelaRunoPagesButton> guard(button);
    QTimer::singleShot(1, this, [this, guard] {
        if (!guard)
            return;
        guard->setChecked(true);
        ensureWidgetVisible(guard, 50, 50);
    });
}

void VelaRunoDocPagesView::clearButtons()
{
    m_pageButtons.clear();
    // Taken out first: a button that is being clicked may be the one that
    // asked for the rebuild.
    if (QWidget *old = takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // The old widget is already scheduled for deletion, so the pointer is reset for resizeEvent
    // and buildButtons.
    m_contentWidget = nullptr;
    if (m_buttonGroup) {
        m_buttonGroup->deleteLater();
        m_buttonGroup = nullptr;
    }
}

void VelaRunoDocPagesView::buildButtons()
{
    if (!m_doc)
        return;
    m_contentWidget = new QWidget(this);
    m_contentWidget->setStyleSheet(QStringLiteral("QWidget{border:0px;}"));
    m_buttonGroup = new QButtonGroup(this);
    auto *layout = new QHBoxLayout(m_contentWidget);
    layout->setSpacing(8);

    const QList<VelaRunoDocObjectPage *> &pages = m_doc->content()->pages();
    const bool whiteBoard = m_doc->docType() == VelaRunoDocObject::WhiteBoard;
    for (int i = 0; i < pages.size(); ++i) {
        VelaRunoDocObjectPage *page = pages.at(i);
        // A white board button shows the page file, other documents their thumbnail, each with its
        // 1-based number.
        auto *button =
            new VelaRunoPagesButton(whiteBoard ? page->fileName() : page->thumbnailPath(), i + 1, this);
        button->setPage(page);
        button->setFixedSize(120, 90);
        // Only the last white board button carries the add and remove actions.
        if (whiteBoard && i == pages.size() - 1) {
            button->setIsLast(true);
            connect(button, &VelaRunoPagesButton::sigAddWhiteBoardPage, this,
                    &VelaRunoDocPagesView::addWhiteBoardPage);
            connect(button, &VelaRunoPagesButton::sigRemoveWhiteBoardPage, this,
                    &VelaRunoDocPagesView::removeWhiteBoardPage);
        }
        // Group ids start at 1, so slotJumpToPage(n) finds the button of the n-th page.
        m_buttonGroup->addButton(button, i + 1);
        m_pageButtons.insert(page, button);
        layout->addWidget(button);
    }

    // Example: 10 buttons in a 1000-pixel view exceed 1000 / 128 = 7, so the strip is fixed at 105
    // pixels with a 15-pixel bottom margin; otherwise it only gets a minimum of 93.
    if (m_pageButtons.size() > width() / kButtonSlot) {
        layout->setContentsMargins(0, 0, 0, 15);
        m_contentWidget->setMinimumHeight(105);
        m_contentWidget->setMaximumHeight(105);
        setMinimumHeight(105);
        setMaximumHeight(105);
    } else {
        layout->setContentsMargins(0, 0, 0, 3);
        m_contentWidget->setMinimumHeight(93);
    }
    connect(m_buttonGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &VelaRunoDocPagesView::doClickedBtn);
    setWidget(m_contentWidget);
}

void VelaRunoDocPagesView::addWhiteBoardPage()
{
    // Only a white board document can gain pages; for any other document the call does nothing.
    auto *whiteBoard = dynamic_cast<VelaRunoWhiteBoardDocObject *>(m_doc.data());
    if (!whiteBoard)
        return;
    whiteBoard->addPage();
    // The new last page becomes current before the rebuild, so refreshButtons checks it and
    // scrolls to it.
    m_currentPage = whiteBoard->content()->pages().last();
    whiteBoard->setCurrentPage(m_currentPage);
    refreshButtons();
}

void VelaRunoDocPagesView::removeWhiteBoardPage()
{
    auto *whiteBoard = dynamic_cast<VelaRunoWhiteBoardDocObject *>(m_doc.data());
    // The last remaining page is never removed, so a white board keeps at least one.
    if (!whiteBoard || whiteBoard->content()->pages().size() <= 1)
        return;
    whiteBoard->removeLastPage();
    m_currentPage = whiteBoard->content()->pages().last();
    whiteBoard->setCurrentPage(m_currentPage);
    refreshButtons();
}

void VelaRunoDocPagesView::updatePageNumber(VelaRunoDocObjectPage *page)
{
    // A page that is not downloaded leaves the old number on screen.
    if (!page || page->state() != 5)
        return;
    const int count = m_doc ? m_doc->content()->pages().size() : 0;
    // The shown number is pageNumberText plus one: text "2" in a five-page document shows "3/5".
    emit pageNumberShowText(QStringLiteral("%1/%2").arg(page->pageNumberText().toInt() + 1).arg(count));
    if (m_pageSwitch)
        m_pageSwitch->showPage(page);
}

void VelaRunoDocPagesView::doClickedBtn(QAbstractButton *button)
{
    auto *pageButton = qobject_cast<VelaRunoPagesButton *>(button);
    if (!pageButton)
        return;
    VelaRunoDocObjectPage *page = pageButton->page();
    // The clicked page becomes current even when it is not ready, so later jumps start from it.
    m_currentPage = page;
    if (!page)
        return;
    if (page->state() == 5) {
        updatePageNumber(page);
        if (m_doc)
            m_doc->setCurrentPage(page);
    } else if (page->state() == 7) {
        pageButton->refreshDocImage();
    }
}

void VelaRunoDocPagesView::pageLeft()
{
    // The page switch can refuse the turn, for example on the first page.
    if (m_buttonGroup && !m_pageButtons.isEmpty() && m_currentPage && m_pageSwitch
        && m_pageSwitch->canGoPreviousPage())
        slotJumpToPreviousPage(QVariantList());
}

void VelaRunoDocPagesView::pageRight()
{
    if (m_buttonGroup && !m_pageButtons.isEmpty() && m_currentPage && m_pageSwitch && m_pageSwitch->canGoNextPage())
        slotJumpToNextPage(QVariantList());
}

void VelaRunoDocPagesView::slotJumpToNextPage(const QVariantList &)
{
    jumpBy(1);
}

void VelaRunoDocPagesView::slotJumpToPreviousPage(const QVariantList &)
{
    jumpBy(-1);
}

void VelaRunoDocPagesView::jumpBy(int step)
{
    if (!m_buttonGroup)
        return;
    const QList<QAbstractButton *> buttons = m_buttonGroup->buttons();
    // at starts past the end, so a current page with no button makes the jump do nothing.
    int at = buttons.size();
    for (int i = 0; i < buttons.size(); ++i) {
        auto *button = qobject_cast<VelaRunoPagesButton *>(buttons.at(i));
        if (button && button->page() == m_currentPage) {
            at = i;
            break;
        }
    }
    const int target = at + step;
    if (at >= buttons.size() || target < 0 || target >= buttons.size())
        return;
    auto *button = qobject_cast<VelaRunoPagesButton *>(buttons.at(target));
    VelaRunoDocObjectPage *page = button ? button->page() : nullptr;
    // Only a downloaded page (5) or a new page (0) can be turned to; any other state stops the
    // turn.
    if (!page || (page->state() != 5 && page->state() != 0))
        return;
    m_currentPage = page;
    if (m_doc)
        m_doc->setCurrentPage(page);
    button->setChecked(true);
    makeVisibleSoon(button);
    updatePageNumber(page);
}

void VelaRunoDocPagesView::slotJumpToPage(int nPage)
{
    if (!m_buttonGroup)
        return;
    auto *button = qobject_cast<VelaRunoPagesButton *>(m_buttonGroup->button(nPage));
    if (!button || button->page() == m_currentPage)
        return;
    button->setChecked(true);
    // Emitting buttonClicked runs doClickedBtn as a real click would, so its state checks apply to
    // jumps too.
    emit m_buttonGroup->buttonClicked(button);
    makeVisibleSoon(button);
}

void VelaRunoDocPagesView::wheelEvent(QWheelEvent *event)
{
    // The vertical wheel delta scrolls the strip sideways, added in raw angle units.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + event->angleDelta().y());
    event->accept();
}

void VelaRunoDocPagesView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (!m_contentWidget || !m_contentWidget->layout())
        return;
    // The overflow test of buildButtons is run again for the new width.
    if (m_pageButtons.size() > width() / kButtonSlot) {
        m_contentWidget->layout()->setContentsMargins(0, 0, 0, 15);
        m_contentWidget->setMinimumHeight(105);
        m_contentWidget->setMaximumHeight(105);
    } else {
        m_contentWidget->layout()->setContentsMargins(0, 0, 0, 5);
        m_contentWidget->setMinimumHeight(95);
    }
    update();
}
