#pragma once

#include <QString>

// What the questionnaire editor and its rows share about their text fields.

// True for a text of nothing but spaces, tabs and line feeds; false for an
// empty text, which callers tell apart first.
bool isBlankText(const QString &text);

// The style of a field in its normal and in its error state; width in pixels.
QString normalFieldStyle(int width);
QString errorFieldStyle(int width);

// The first limit characters of the text, one fewer when the limit would
// split a surrogate pair.
QString cutText(const QString &text, int limit);
