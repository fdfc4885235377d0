#pragma once
// Where pictures go: a source's picture in its box by the placement codes,
// and the canvas in the preview window. Both media back ends and the
// preview's mouse editing read the codes and the preview's placement here.

#include "VelaTypes.h"

#include <algorithm>

namespace SourcePlacement {

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// fitMode 2 keeps the picture's proportions inside the box; any other code
// stretches the picture over the whole box.
inline bool keepsProportions(const Vela::SourceTransform& t)
{
    return t.fitMode == 2;
}

// anchor 2 puts a kept-proportion picture into the box's bottom right corner;
// any other code centres it.
inline bool anchoredBottomRight(const Vela::SourceTransform& t)
{
    return t.anchor == 2;
}

// Content of that size as large as it fits into the area with its proportions
// kept: centred, or in the area's bottom right corner.
inline Rect fitted(const Rect& area, double contentWidth, double contentHeight, bool bottomRight)
{
    if (contentWidth <= 0 || contentHeight <= 0 || area.width <= 0 || area.height <= 0)
        return area;
    const double scale = std::min(area.width / contentWidth, area.height / contentHeight);
    Rect out;
    out.width = contentWidth * scale;
    out.height = contentHeight * scale;
    const double spareX = area.width - out.width;
    const double spareY = area.height - out.height;
    out.x = area.x + (bottomRight ? spareX : spareX / 2);
    out.y = area.y + (bottomRight ? spareY : spareY / 2);
    return out;
}

// Where a source's picture of that size goes in its box; a picture without a
// known size fills the box.
inline Rect picture(const Rect& box, const Vela::SourceTransform& t, double contentWidth, double contentHeight)
{
    return keepsProportions(t) ? fitted(box, contentWidth, contentHeight, anchoredBottomRight(t)) : box;
}

// Where the canvas is drawn in the preview window: whole, with its
// proportions kept and centred, bars beside it or above and below it.
inline Rect canvasInWindow(double windowWidth, double windowHeight, double canvasWidth, double canvasHeight)
{
    return fitted(Rect{0, 0, windowWidth, windowHeight}, canvasWidth, canvasHeight, false);
}

} // namespace SourcePlacement
