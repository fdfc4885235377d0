/*
 * Paints a frameless dialog's body. With desktop composition it draws a nine-part shadow image
 * around a white rectangle; without it, a white fill and a gray outline. The shadow margins of 5,
 * 4, 5 and 5 pixels are both the slice sizes of the image and the room the subclass's form leaves
 * for the shadow. When no shadow is drawn, showEvent takes that room out of the layout once.
 */
#include "ShadowDialogBase.h"

#include "DesktopComposition.h"
#include "KivTitleWidget.h"

#include <QLayout>
#include <QPainter>
#include <QPushButton>

ShadowDialogBase::ShadowDialogBase(QWidget *parent)
    : QDialog(parent)
    , m_shadow(QStringLiteral(":/Resources/windowShadow.png"))
    // The shadow needs a composed desktop: without one its margin shows black.
    , m_shadowShown(isDesktopCompositionEnabled())
{
}

void ShadowDialogBase::showEvent(QShowEvent *event)
{
    // Without the shadow the form's room for it would be a white band
    // around the title bar: the form's margins give it up once.
    if (!m_shadowShown && !m_marginsGivenUp && layout()) {
        const QMargins margins = layout()->contentsMargins();
        // Each margin shrinks by its shadow width but never below zero: a left margin of 3 becomes
        // 0, and one of 12 becomes 7.
        layout()->setContentsMargins(qMax(0, margins.left() - m_leftMargin), qMax(0, margins.top() - m_topMargin),
                                     qMax(0, margins.right() - m_rightMargin),
                                     qMax(0, margins.bottom() - m_bottomMargin));
        m_marginsGivenUp = true;
    }
    QDialog::showEvent(event);
}

void ShadowDialogBase::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    const int imageW = m_shadow.width();
    const int imageH = m_shadow.height();
    const int l = m_leftMargin;
    const int r = m_rightMargin;
    const int t = m_topMargin;
    const int b = m_bottomMargin;

    QPainter painter(this);
    if (!m_shadowShown) {
        painter.fillRect(rect(), QColor(QStringLiteral("#ffffff")));
        painter.setPen(QPen(Qt::gray, 1));
        // The -1 adjustment keeps the right and bottom lines inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    // Corners keep their natural size, edges stretch along the dialog.
    painter.drawPixmap(QPoint(0, 0), m_shadow, QRect(0, 0, l, t));
    // The top edge is the image's middle strip, imageW - l - r wide, stretched to w - l - r; for a
    // 400-pixel dialog that is 390 pixels starting at x 5.
    painter.drawPixmap(QRect(l, 0, w - l - r, t), m_shadow, QRect(l, 0, imageW - l - r, t));
    painter.drawPixmap(QPoint(w - r, 0), m_shadow, QRect(imageW - r, 0, r, t));
    painter.drawPixmap(QPoint(0, h - b), m_shadow, QRect(0, imageH - b, l, b));
    painter.drawPixmap(QRect(l, h - b, w - l - r, b), m_shadow, QRect(l, imageH - b, imageW - l - r, b));
    painter.drawPixmap(QPoint(w - r, h - b), m_shadow, QRect(imageW - r, imageH - b, r, b));
    painter.drawPixmap(QRect(0, t, l, h - t - b), m_shadow, QRect(0, t, l, imageH - t - b));
    painter.drawPixmap(QRect(w - r, t, r, h - t - b), m_shadow, QRect(imageW - r, t, r, imageH - t - b));

    painter.setPen(Qt::NoPen);
    // The body covers everything inside the margins, hiding whatever the shadow image holds in its
    // middle.
    painter.fillRect(QRect(l, t, w - l - r, h - t - b), QColor(QStringLiteral("#ffffff")));
}

void ShadowDialogBase::setUpTitleBar(KivTitleWidget *titleBar, const QString &title)
{
    titleBar->setTitle(QStringLiteral("  %1").arg(title));
    // Index 2 is the close button; its style sheet swaps the images on hover.
    titleBar->button(2)->setStyleSheet(QStringLiteral(
        "QPushButton{border-image: url(:/close_hover);border: 0px;border-radius: 0px;}"
        "                           QPushButton:hover{border-image: url(:/close)}"));
    titleBar->setMinimizeButtonVisible(false);
    titleBar->setMaximizeButtonVisible(false);
    titleBar->setStyleSheet(QStringLiteral("background-color:rgb(76,165,241);"));
    connect(titleBar, &KivTitleWidget::closeWidget, this, &QWidget::close);
}
