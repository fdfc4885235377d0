/*
 * Hosts the page area and its two page-turn buttons, and talks to the rest of the program through
 * the GEos topics it subscribes to and posts. The buttons are created half a second after
 * construction, and until then every slot returns at once. They are placed only while the area is
 * shown and the last IsNeedPageShiftBtn post left them needed. Each resize or repaint places them
 * again, and hiding the area hides them. Clicks are posted as showLeftPage and showRightPage.
 */
#include "velarunoTurnPage.h"

#include "GEosObserverScheduler.h"
#include "VelaRunoTransparentToolButton.h"

#include <QKeySequence>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOption>
#include <QTimer>

namespace {

const int kButtonWidth = 36;
// Both buttons are 36 x 140, and the placement below leaves 5 pixels between each button and its
// side edge.
const int kButtonHeight = 140;

} // namespace

velarunoTurnPage::velarunoTurnPage(QWidget *parent)
    : QWidget(parent)
{
    // The 500 ms delay means topics arriving before it find null buttons and are dropped by the
    // guard in each slot.
    QTimer::singleShot(500, this, &velarunoTurnPage::createButtons);
    GEosSubscribe("showPageShiftBtn", this, SLOT(slotShowShiftPageBtn(const QVariantList &)));
    GEosSubscribe("refreshMaskData", this, SLOT(updateShiftBtnGeometry(const QVariantList &)));
    GEosSubscribe("IsNeedPageShiftBtn", this, SLOT(slotIsNeedShiftBtn(const QVariantList &)));
}

void velarunoTurnPage::createButtons()
{
    m_leftButton = new VelaRunoTransparentToolButton(this);
    m_leftButton->setNormalImage(QStringLiteral(":/res/Resources/newMac/leftpage_nor.png"));
    m_leftButton->setHoverImage(QStringLiteral(":/res/Resources/newMac/leftpage_hov.png"));
    m_leftButton->resize(kButtonWidth, kButtonHeight);
    m_leftButton->setShortcut(QKeySequence::MoveToPreviousPage);
    connect(m_leftButton, &QPushButton::clicked, this, [] { GEosNotify("showLeftPage", QVariantList()); });

    m_rightButton = new VelaRunoTransparentToolButton(this);
    m_rightButton->setNormalImage(QStringLiteral(":/res/Resources/newMac/rightpage_nor.png"));
    m_rightButton->setHoverImage(QStringLiteral(":/res/Resources/newMac/rightpage_hov.png"));
    m_rightButton->resize(kButtonWidth, kButtonHeight);
    // A sequence of its own: the left button's would make the shortcut ambiguous.
    m_rightButton->setShortcut(QKeySequence::MoveToNextPage);
    connect(m_rightButton, &QPushButton::clicked, this, [] { GEosNotify("showRightPage", QVariantList()); });
}

void velarunoTurnPage::hideButtons()
{
    if (m_leftButton)
        m_leftButton->hide();
    if (m_rightButton)
        m_rightButton->hide();
}

void velarunoTurnPage::updateShiftBtnGeometry(QVariantList)
{
    if (!m_leftButton || !m_rightButton || !m_shown || !m_needed)
        return;
    // Buttons are windows of their own: they are placed on the screen.
    const int y = (height() - kButtonHeight) / 2;
    // For a height of 600, y is (600 - 140) / 2 = 230. The local point is mapped to the screen
    // before the button is placed there.
    m_leftButton->setGeometry(QRect(mapToGlobal(QPoint(5, y)), QSize(kButtonWidth, kButtonHeight)));
    m_leftButton->show();
    // The offset 41 is the 36-pixel button plus a 5-pixel margin, so for a width of 1000 the
    // button starts at x 959.
    m_rightButton->setGeometry(QRect(mapToGlobal(QPoint(width() - 41, y)), QSize(kButtonWidth, kButtonHeight)));
    m_rightButton->show();
}

void velarunoTurnPage::slotShowShiftPageBtn(QVariantList varList)
{
    if (!m_leftButton || !m_rightButton || varList.isEmpty())
        return;
    // A true first value raises both buttons and places them, which still needs the area shown and
    // the buttons needed. A false value hides them.
    if (varList.first().toBool()) {
        m_leftButton->raise();
        m_rightButton->raise();
        updateShiftBtnGeometry();
    } else {
        hideButtons();
    }
}

void velarunoTurnPage::slotIsNeedShiftBtn(QVariantList varList)
{
    if (!m_leftButton || !m_rightButton)
        return;
    // An empty list keeps the stored need and only applies it again.
    if (!varList.isEmpty())
        m_needed = varList.first().toBool();
    if (m_needed)
        updateShiftBtnGeometry();
    else
        hideButtons();
}

void velarunoTurnPage::resizeEvent(QResizeEvent *event)
{
    // Listeners refit the player to the new size first. The signals then give the area's new
    // screen top-left and size.
    GEosNotify("adjustFlashRect", QVariantList());
    emit freshSize(mapToGlobal(QPoint(0, 0)), size());
    emit sigWidgetResize(event->size());
    updateShiftBtnGeometry();
    QWidget::resizeEvent(event);
}

void velarunoTurnPage::enterEvent(QEvent *event)
{
    emit sigShowTrunPageBtn(true);
    QWidget::enterEvent(event);
}

void velarunoTurnPage::leaveEvent(QEvent *event)
{
    emit sigShowTrunPageBtn(false);
    QWidget::leaveEvent(event);
}

void velarunoTurnPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Set after the base handler. updateShiftBtnGeometry places nothing while this is false.
    m_shown = true;
}

void velarunoTurnPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_shown = false;
    // The buttons are separate windows, so without this they would stay on screen.
    hideButtons();
}

void velarunoTurnPage::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    // Every repaint also re-places the buttons, as this overlay hears its own post.
    GEosNotify("refreshMaskData", QVariantList());
    // This opaque fill covers the style primitive drawn above, so this colour is what shows.
    painter.fillRect(rect(), QColor(229, 242, 250, 255));
    painter.end();
    QWidget::paintEvent(event);
}
