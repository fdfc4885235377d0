#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Breaks the text into consecutive pieces, each narrower than width pixels
// in the font; the pieces in order make up the text. A text that fits, or a
// width that is not positive, gives the text alone. Writes the text to the
// debug output.
QStringList splitTextByWidth(QString text, const QFont &font, int width);
