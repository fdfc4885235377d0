#pragma once

#include <QCursor>

// The cursor of each drawing tool (INPUTMODE): the arrow and the pointing
// hand, and pictures scaled to their tool's size with the hot spot in the
// middle.
class ToolCursors
{
public:
    // False for a value that is no tool; cursor is then left alone.
    static bool forMode(int mode, QCursor *cursor);
};
