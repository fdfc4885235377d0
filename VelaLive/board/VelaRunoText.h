#pragma once

#include "VelaRunoIMGItem.h"

#include <QString>

// A text, in pixels of the page image (the record's base size); (x, y) is
// the top-left corner of its box.
class VelaRunoText : public VelaRunoIMGItem
{
public:
    VelaRunoText(int x, int y, int width, int height, const QString &text, int textSize, const QColor &color,
                 int baseWidth, int baseHeight);

    void paint(const QRect &target, QPainter *painter) override;
    // The whole box can be hit, inside included.
    bool hitTest(const QSize &size, const QRect &box) override;

private:
    int m_x;
    int m_y;
    int m_width;
    int m_height;
    QString m_text;
    int m_textSize;
    QSize m_baseSize;
};
