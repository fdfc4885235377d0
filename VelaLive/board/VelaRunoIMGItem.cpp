/*
 * Base behaviour shared by the drawn shapes: a default hit test that never hits, a selection
 * toggle that swaps the current colour for the selection grey and back, and a helper that scales
 * an eraser box into a shape's own pixel space.
 */
#include "VelaRunoIMGItem.h"

#include <QtMath>

VelaRunoIMGItem::VelaRunoIMGItem(const QColor &color)
    : m_currentColor(color)
{
}

VelaRunoIMGItem::~VelaRunoIMGItem() = default;

bool VelaRunoIMGItem::hitTest(const QSize &, const QRect &)
{
    return false;
}

void VelaRunoIMGItem::setSelected(bool selected)
{
    // Repeating the current state returns early, so m_savedColor is only overwritten when
    // selection turns on and the original colour survives.
    if (selected == m_selected)
        return;
    m_selected = selected;
    if (selected) {
        m_savedColor = m_currentColor;
        m_currentColor = m_selectionColor;
    } else {
        m_currentColor = m_savedColor;
    }
}

QRect VelaRunoIMGItem::boxInItemSpace(const QSize &itemSize, const QSize &size, const QRect &box)
{
    if (size.isEmpty())
        return QRect();
    // The smaller axis ratio is used; e.g. item 800x600 and overlay 400x400 give min(1.5, 2) =
    // 1.5, so a box at (10,10) of 4x4 becomes (15,15) of 6x6.
    const double scale = qMin(double(itemSize.height()) / size.height(), double(itemSize.width()) / size.width());
    return QRect(qRound(box.x() * scale), qRound(box.y() * scale), qRound(box.width() * scale),
                 qRound(box.height() * scale));
}
