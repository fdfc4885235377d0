/*
 * Paints a text label whose position and font size are scaled from the base size to the target,
 * and hit-tests its box against the eraser box in base-size space.
 */
#include "VelaRunoText.h"

#include <QFont>
#include <QPainter>

VelaRunoText::VelaRunoText(int x, int y, int width, int height, const QString &text, int textSize,
                           const QColor &color, int baseWidth, int baseHeight)
    : VelaRunoIMGItem(color)
    , m_x(x)
    , m_y(y)
    , m_width(width)
    , m_height(height)
    , m_text(text)
    , m_textSize(textSize)
    , m_baseSize(baseWidth, baseHeight)
{
}

void VelaRunoText::paint(const QRect &target, QPainter *painter)
{
    if (!painter)
        return;
    QFont font(QStringLiteral("微软雅黑"));
    // e.g. text size 20 on a base 1920 wide drawn into a 960-wide target gives a 10-pixel font.
    font.setPixelSize(int(double(target.width()) * m_textSize / m_baseSize.width()));
    painter->setFont(font);
    painter->setPen(QPen(m_currentColor, 2));
    const float fx = float(target.width()) / m_baseSize.width();
    const float fy = float(target.height()) / m_baseSize.height();
    // The drawing rectangle runs from the scaled x to the target's right edge, so the stored width
    // does not bound the text.
    painter->drawText(int(m_x * fx), int(m_y * fy), int(target.width() - m_x * fx), int(m_height * fy),
                      Qt::AlignLeft | Qt::AlignTop, m_text);
}

bool VelaRunoText::hitTest(const QSize &size, const QRect &box)
{
    const QRect scaled = boxInItemSpace(m_baseSize, size, box);
    // Unlike the outline shapes, any overlap with the text box hits, including a box wholly inside
    // it.
    const bool hit = !size.isEmpty() && QRect(m_x, m_y, m_width, m_height).intersects(scaled);
    setSelected(hit);
    return hit;
}
