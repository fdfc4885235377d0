/*
 * Shared logic of the video layouts. initSidePanels stores the five areas, makes both collapse
 * buttons and filters the areas' events. In full mode the buttons appear on Enter, and a click
 * folds or unfolds their panel and posts resizeRenderSize. setFullMode switches to the panel-only
 * mini client and back. initSidePanels must run before any other method.
 */
#include "VideoTemplateBase.h"

#include "CollapseButton.h"
#include "GEosObserverScheduler.h"

#include <QPushButton>
#include <QResizeEvent>

VideoTemplateBase::VideoTemplateBase(QWidget* parent)
    : ITemplateBase(parent)
{
}

void VideoTemplateBase::initSidePanels(QWidget* sources, QWidget* preview, QWidget* bar, QWidget* panel,
                                       QWidget* middle, bool postsResize)
{
    m_sources = sources;
    m_preview = preview;
    m_bar = bar;
    m_panel = panel;
    m_middle = middle;
    m_postsResize = postsResize;
    // The left button lives on this widget at a fixed spot. The right one lives on the middle
    // area, so it can follow that area's right edge.
    m_leftCollapseBtn = createCollapseButton(this, true);
    m_rightCollapseBtn = createCollapseButton(middle, false);
    m_leftCollapseBtn->setGeometry(230, 20, 14, 46);
    for (QWidget* watched : {preview, bar, panel, sources, middle})
        watched->installEventFilter(this);
    connect(m_leftCollapseBtn, &QPushButton::clicked, this, &VideoTemplateBase::onLeftCollapseClicked);
    connect(m_rightCollapseBtn, &QPushButton::clicked, this, &VideoTemplateBase::onRightCollapseClicked);
}

void VideoTemplateBase::placeRightCollapseButton(int middleWidth)
{
    // Example: a middle area 300 wide puts the 14-wide button at x 286, flush with the edge.
    m_rightCollapseBtn->setGeometry(middleWidth - 14, 20, 14, 46);
}

QWidget* VideoTemplateBase::renderWidget()
{
    return m_preview;
}

void VideoTemplateBase::setFullMode(bool full)
{
    m_sources->setVisible(full);
    m_preview->setVisible(full);
    m_bar->setVisible(full);
    // The mini client is as wide as the right-hand panel: the empty middle
    // area would push the panel's tab column out of the window.
    m_middle->setVisible(full);
    // Both buttons hide in either mode; in full mode the next Enter shows them again.
    m_leftCollapseBtn->hide();
    m_rightCollapseBtn->hide();
    m_panel->show();
    if (m_postsResize)
        GEosNotify("resizeRenderSize", QVariantList());
    m_bFullMode = full;
}

bool VideoTemplateBase::eventFilter(QObject* watched, QEvent* event)
{
    // In the mini client, events pass straight on, so the buttons stay hidden.
    if (!m_bFullMode)
        return ITemplateBase::eventFilter(watched, event);
    if (event->type() == QEvent::Enter) {
        if (watched == m_sources) {
            m_leftCollapseBtn->setGeometry(230, 20, 14, 46);
            m_leftCollapseBtn->show();
        } else if (watched == m_preview || watched == m_bar) {
            // Over the preview, a button hides only while its panel is shown. A folded panel keeps
            // its button visible so the panel can be unfolded.
            if (!m_sources->isHidden())
                m_leftCollapseBtn->hide();
            if (!m_panel->isHidden())
                m_rightCollapseBtn->hide();
        } else if (watched == m_panel) {
            m_rightCollapseBtn->show();
        }
    } else if (event->type() == QEvent::Resize && watched == m_middle) {
        placeRightCollapseButton(static_cast<QResizeEvent*>(event)->size().width());
        m_rightCollapseBtn->repaint();
    }
    return ITemplateBase::eventFilter(watched, event);
}

void VideoTemplateBase::onLeftCollapseClicked()
{
    m_sources->setVisible(m_sources->isHidden());
    if (m_sources->isHidden()) {
        // Once folded, the button moves to x 1 so it stays reachable. After unfolding, entering
        // the list puts it back.
        m_leftCollapseBtn->setGeometry(1, 20, 14, 46);
        m_leftCollapseBtn->show();
    }
    GEosNotify("resizeRenderSize", QVariantList());
}

void VideoTemplateBase::onRightCollapseClicked()
{
    // A folded panel leaves the button shown at the middle area's right edge.
    m_panel->setVisible(m_panel->isHidden());
    GEosNotify("resizeRenderSize", QVariantList());
}
