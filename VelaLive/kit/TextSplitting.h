#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Breaks the text into consecutive pieces, each narrower than width pixels
// in the font; the pieces in order make up the text. A text that fits, or a
// width that is not positive, gives the text alone. Writes the text to the
// debug output.
QStringList splitTextByWidth(QString text, const QFont &font, int width);

// Breaks the text into lines as a reader expects them: a line ends where
// the text may break (after a blank, between ideographs) when such a place
// lies within the width, and only a word wider than a line is broken inside.
// The first line is narrower than firstWidth, the others narrower than
// otherWidth; a first line with no room for the first word stays empty when
// the word fits on a line of its own. The lines in order make up the text.
QStringList splitTextAtWords(const QString &text, const QFont &font, int firstWidth, int otherWidth);
