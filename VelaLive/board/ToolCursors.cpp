/*
 * Maps each drawing mode to its cursor. The arrow and pointer modes take Qt's standard shapes, and
 * the drawing tools take a resource picture scaled to the size set for that tool.
 */
#include "ToolCursors.h"

#include "DocumentToolTypes.h"

#include <QPixmap>

namespace {

QCursor pictureCursor(const char *path, int width, int height)
{
    // The aspect ratio is ignored, so each picture takes exactly the size asked for, for example 7
    // by 22 for text.
    const QPixmap picture = QPixmap(QString::fromLatin1(path))
                                .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QCursor(picture);
}

} // namespace

bool ToolCursors::forMode(int mode, QCursor *cursor)
{
    switch (mode) {
    case INPUT_ARROW:
        *cursor = QCursor(Qt::ArrowCursor);
        return true;
    case INPUT_POINTER:
        *cursor = QCursor(Qt::PointingHandCursor);
        return true;
    case INPUT_PEN:
        *cursor = pictureCursor(":/runoveladoc/Resources/runoveladoc/newpen.png", 16, 16);
        return true;
    case INPUT_ELLIPSE:
        *cursor = pictureCursor(":/runoveladoc/Resources/runoveladoc/circula.png", 30, 30);
        return true;
    case INPUT_RECT:
        *cursor = pictureCursor(":/runoveladoc/Resources/runoveladoc/rect.png", 30, 30);
        return true;
    case INPUT_LINE:
        *cursor = pictureCursor(":/runoveladoc/Resources/runoveladoc/line_cursor.png", 17, 17);
        return true;
    case INPUT_TEXT:
        *cursor = pictureCursor(":/runoveladoc/Resources/runoveladoc/text.png", 7, 22);
        return true;
    case INPUT_ERASER:
        *cursor = pictureCursor(":/runoveladoc/Resources/runoveladoc/bigEraserCursor.png", 16, 16);
        return true;
    default:
        return false;
    }
}
