/*
 * A borderless, transparent push button drawn as a picture. Enter and leave set a hover flag, and
 * each paint loads the hover or normal image from its path and stretches it over the whole button.
 */
#include "VelaRunoTransparentToolButton.h"

#include <QDebug>
#include <QPainter>
#include <QStyleOption>

VelaRunoTransparentToolButton::VelaRunoTransparentToolButton(QWidget *parent)
    : QPushButton(parent)
{
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background:transparent;border:0px"));
}

void VelaRunoTransparentToolButton::setNormalImage(const QString &path)
{
    m_normalImage = path;
}

void VelaRunoTransparentToolButton::setHoverImage(const QString &path)
{
    m_hoverImage = path;
}

void VelaRunoTransparentToolButton::enterEvent(QEvent *)
{
    // Only the flag changes; the other picture shows at the next paint.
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
    // Draws the style's widget background, so the stylesheet applies before the picture goes on
    // top.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    QPixmap image;
    if (m_hovered) {
        image.load(m_hoverImage);
    } else {
        const bool loaded = image.load(m_normalImage);
        qDebug() << "load_is_succes:" << loaded;
    }
    painter.drawPixmap(rect(), image);
}
