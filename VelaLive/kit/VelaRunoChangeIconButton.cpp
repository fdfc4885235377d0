/*
 * Swaps a tool button's icon on pointer enter and leave between two stored icons; until both
 * setters have run, these events leave the icon alone.
 */
#include "VelaRunoChangeIconButton.h"

VelaRunoChangeIconButton::VelaRunoChangeIconButton(QWidget *parent)
    : QToolButton(parent)
{
}

void VelaRunoChangeIconButton::setNormalIcon(const QString &path)
{
    m_normalIcon = QIcon(path);
}

void VelaRunoChangeIconButton::setHoverIcon(const QString &path)
{
    m_hoverIcon = QIcon(path);
}

void VelaRunoChangeIconButton::enterEvent(QEvent *event)
{
    if (m_normalIcon && m_hoverIcon)
        setIcon(*m_hoverIcon);
    QToolButton::enterEvent(event);
}

void VelaRunoChangeIconButton::leaveEvent(QEvent *event)
{
    if (m_normalIcon && m_hoverIcon)
        setIcon(*m_normalIcon);
    QToolButton::leaveEvent(event);
}
