#include "TextSplitting.h"

#include <QDebug>
#include <QFontMetrics>

namespace {
// Length of the first piece of text: the longest prefix narrower than width,
// but at least one character, and never ending between the two halves of a
// surrogate pair.
int firstPieceLength(const QString &text, const QFontMetrics &metrics, int width)
{
    const auto fits = [&](int n) { return metrics.horizontalAdvance(text.left(n)) < width; };
    const int widest = metrics.maxWidth();
    int n = widest > 0 ? width / widest : 1;
    n = qBound(1, n, text.size());
    // The estimate can overshoot when a glyph is wider than the font's widest one.
    while (n > 1 && !fits(n))
        --n;
    while (n < text.size() && fits(n + 1))
        ++n;

    if (n < text.size() && text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
        n += n > 1 ? -1 : 1;
    return n;
}
}

QStringList splitTextByWidth(QString text, const QFont &font, int width)
{
    qDebug() << text;
    const QFontMetrics metrics(font);
    QStringList pieces;
    // No positive width to fill: the text stays whole.
    if (width <= 0) {
        pieces.append(text);
        return pieces;
    }
    while (metrics.horizontalAdvance(text) >= width) {
        const int n = firstPieceLength(text, metrics, width);
        pieces.append(text.left(n));
        text.remove(0, n);
        if (text.isEmpty())
            return pieces;
    }
    pieces.append(text);
    return pieces;
}
