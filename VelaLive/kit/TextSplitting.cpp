#include "TextSplitting.h"

#include <QDebug>
#include <QFontMetrics>
#include <QTextBoundaryFinder>

namespace {
// Length of the character (one code point) that starts at index.
int charLength(const QString &text, int index)
{
    return index + 1 < text.size() && text.at(index).isHighSurrogate() && text.at(index + 1).isLowSurrogate()
        ? 2
        : 1;
}

// A piece of n characters moved off the middle of a surrogate pair.
int adjusted(const QString &text, int from, int n, int rest)
{
    if (n < rest && text.at(from + n - 1).isHighSurrogate() && text.at(from + n).isLowSurrogate())
        n += n > 1 ? -1 : 1;
    return n;
}

// Length of the piece of text that starts at from: the longest run narrower
// than width, but at least one character, and never ending between the two
// halves of a surrogate pair. Only text that can be on the line is measured,
// so the cost follows the line's length, not the text's.
int pieceLength(const QString &text, int from, const QFontMetrics &metrics, int width)
{
    const int rest = text.size() - from;
    const auto fits = [&](int n) { return metrics.horizontalAdvance(text.mid(from, n)) < width; };

    // First guess: the characters' own advances added up, over no more
    // characters than the width has pixels.
    int n = 0;
    for (int advance = 0; n < rest && n < width;) {
        const int length = charLength(text, from + n);
        advance += length == 1 ? metrics.horizontalAdvance(text.at(from + n))
                               : metrics.horizontalAdvance(text.mid(from + n, length));
        if (advance >= width)
            break;
        n += length;
    }
    n = qBound(1, n, rest);

    // Measured as a run the text can be narrower or wider than its characters
    // added up (kerning, shaping): move to the longest run that fits, a
    // character at a time near the guess, by halves when far from it.
    const int kNearSteps = 4;
    if (!fits(n)) {
        int high = n;
        for (int step = 0; step < kNearSteps && high > 1; ++step) {
            if (fits(--high))
                return adjusted(text, from, high, rest);
        }
        int low = 1;
        while (high - low > 1) {
            const int middle = low + (high - low) / 2;
            (fits(middle) ? low : high) = middle;
        }
        return adjusted(text, from, low, rest);
    }
    for (int step = 0; step < kNearSteps; ++step) {
        if (n == rest || !fits(n + 1))
            return adjusted(text, from, n, rest);
        ++n;
    }
    int step = 1;
    while (n + step <= rest && fits(n + step)) {
        n += step;
        step *= 2;
    }
    for (step /= 2; step > 0; step /= 2) {
        if (n + step <= rest && fits(n + step))
            n += step;
    }
    return adjusted(text, from, n, rest);
}
}

QStringList splitTextByWidth(QString text, const QFont &font, int width)
{
    qDebug() << text;
    const QFontMetrics metrics(font);
    QStringList pieces;
    // No positive width to fill: the text stays whole.
    if (width <= 0 || text.isEmpty()) {
        pieces.append(text);
        return pieces;
    }
    for (int from = 0; from < text.size();) {
        const int n = pieceLength(text, from, metrics, width);
        pieces.append(text.mid(from, n));
        from += n;
    }
    return pieces;
}

QStringList splitTextAtWords(const QString &text, const QFont &font, int firstWidth, int otherWidth)
{
    const QFontMetrics metrics(font);
    QStringList lines;
    if (otherWidth <= 0 || text.isEmpty()) {
        lines.append(text);
        return lines;
    }
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    for (int from = 0; from < text.size();) {
        const bool first = lines.isEmpty();
        const int width = first ? firstWidth : otherWidth;
        int n = 0;
        if (width > 0) {
            n = pieceLength(text, from, metrics, width);
            // A first line narrower than the first character holds nothing.
            if (first && metrics.horizontalAdvance(text.mid(from, n)) >= width)
                n = 0;
        }
        breaks.setPosition(from + n);
        if (!breaks.isAtBoundary()) {
            const int before = breaks.toPreviousBoundary();
            if (before > from) {
                n = before - from;
            } else if (first) {
                // The first word does not fit beside what leads the line in:
                // it starts the next line when it fits there whole.
                breaks.setPosition(from + n);
                const int end = breaks.toNextBoundary();
                if (metrics.horizontalAdvance(text.mid(from, end - from)) < otherWidth)
                    n = 0;
            }
        }
        lines.append(text.mid(from, n));
        from += n;
    }
    return lines;
}
