#pragma once

#include <QMetaType>

// Drawing tools, chosen on the document tool bar and taken by the drawing
// surfaces: the board of image pages and the paint overlay of slides.
enum INPUTMODE {
    INPUT_ARROW = 0,
    INPUT_POINTER = 1,
    INPUT_PEN = 2,
    INPUT_ELLIPSE = 3,
    INPUT_RECT = 4,
    INPUT_LINE = 5,
    INPUT_TEXT = 6,
    INPUT_ERASER = 7
};

// Zoom commands of the document tool bar.
enum ZoomType {
    ZOOM_IN = 1,
    ZOOM_OUT = 2,
    ZOOM_FIT = 3
};

Q_DECLARE_METATYPE(INPUTMODE)
Q_DECLARE_METATYPE(ZoomType)
