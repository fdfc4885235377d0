#pragma once

#include <QColor>
#include <QRect>
#include <QSize>

class QPainter;

// The drawn shape of one page drawing record: it paints itself into a target
// rectangle, answers the eraser's hit test and shows itself grey while the
// eraser points at it.
class VelaRunoIMGItem
{
public:
    explicit VelaRunoIMGItem(const QColor &color);
    virtual ~VelaRunoIMGItem();

    virtual void paint(const QRect &target, QPainter *painter) = 0;
    // box is in pixels of an overlay of the given size.
    virtual bool hitTest(const QSize &size, const QRect &box);
    virtual void setSelected(bool selected);

    bool isSelected() const { return m_selected; }
    QColor currentColor() const { return m_currentColor; }

protected:
    // The box scaled from an overlay of the given size into the item's
    // space of itemSize. An empty overlay has no scale: nothing is hit in it.
    static QRect boxInItemSpace(const QSize &itemSize, const QSize &size, const QRect &box);

    bool m_selected = false;
    QColor m_selectionColor{220, 220, 220, 255};
    QColor m_currentColor;
    QColor m_savedColor{220, 220, 220, 255};
};
