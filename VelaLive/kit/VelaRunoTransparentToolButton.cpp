/*
 * A frameless tool-window button that paints a normal or a hover image scaled to its whole area.
 * With desktop composition it is translucent. Without it, updateShape cuts the window to the
 * normal image's mask, redone on each image change and resize, and paintEvent lays the image over
 * white.
 */
#include "VelaRunoTransparentToolButton.h"

#include "DesktopComposition.h"

#include <QBitmap>
#include <QDebug>
#include <QPainter>
#include <QStyleOption>

VelaRunoTransparentToolButton::VelaRunoTransparentToolButton(QWidget *parent)
    : QPushButton(parent)
    , m_translucent(isDesktopCompositionEnabled())
{
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    if (m_translucent)
        setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background:transparent;border:0px"));
}

void VelaRunoTransparentToolButton::setNormalImage(const QString &path)
{
    m_normalImage = path;
    updateShape();
}

void VelaRunoTransparentToolButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    updateShape();
}

void VelaRunoTransparentToolButton::updateShape()
{
    if (m_translucent)
        return;
    const QPixmap image(m_normalImage);
    if (image.isNull() || size().isEmpty()) {
        clearMask();
        return;
    }
    // The image is scaled to the button's size first, so the mask matches what paintEvent draws.
    setMask(image.scaled(size()).mask());
}

void VelaRunoTransparentToolButton::setHoverImage(const QString &path)
{
    m_hoverImage = path;
}

void VelaRunoTransparentToolButton::enterEvent(QEvent *)
{
    m_hovered = true;
}

void VelaRunoTransparentToolButton::leaveEvent(QEvent *)
{
    m_hovered = false;
}

void VelaRunoTransparentToolButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);

    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // PE_Widget lets the style sheet set in the constructor paint the widget's background.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    // Without translucency the image's half-transparent parts are laid
    // over white, as over a page.
    if (!m_translucent)
        painter.fillRect(rect(), Qt::white);
    QPixmap image;
    // Images load from their paths on every paint; one that fails to load leaves a null pixmap,
    // which draws nothing.
    if (m_hovered) {
        image.load(m_hoverImage);
    } else {
        const bool loaded = image.load(m_normalImage);
        qDebug() << "load_is_succes:" << loaded;
    }
    painter.drawPixmap(rect(), image);
}
