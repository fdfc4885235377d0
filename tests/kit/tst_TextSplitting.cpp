// Label: widget
#include "TextSplitting.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <QtTest>

// Tests splitTextByWidth and splitTextAtWords against properties measured with QFontMetrics rather
// than fixed pieces, so the checks hold for whatever the default font is.
class tst_TextSplitting : public QObject
{
    Q_OBJECT

private slots:
    void splitTextByWidth_data();
    void splitTextByWidth();
    void splitTextAtWords_data();
    void splitTextAtWords();
};

namespace {
// Length of the character (one code point) that starts at index.
int charLength(const QString &text, int index)
{
    // Returns 2 only for a well-formed pair; a lone surrogate counts as 1. In "a" followed by the
    // emoji, index 1 gives 2 and index 0 gives 1.
    return index + 1 < text.size() && text.at(index).isHighSurrogate() && text.at(index + 1).isLowSurrogate()
        ? 2
        : 1;
}

const QString kEmoji = QString::fromUcs4(U"\U0001F600");
}

void tst_TextSplitting::splitTextByWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");

    const QString latin = QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(6);
    const QString chinese = QStringLiteral("这是一段很长的中文文本，用来检验按像素宽度分行。").repeated(4);
    QTest::newRow("fits") << QStringLiteral("short") << 268;
    QTest::newRow("empty") << QString() << 268;
    QTest::newRow("latin") << latin << 268;
    QTest::newRow("unbroken") << QString(300, QLatin1Char('m')) << 268;
    QTest::newRow("chinese") << chinese << 100;
    // Widths of 1, 0 and -5 check what happens when no character can fit a line.
    QTest::newRow("narrower than any character") << QStringLiteral("WWMM wide") << 1;
    QTest::newRow("zero width") << latin << 0;
    QTest::newRow("negative width") << latin << -5;
    QTest::newRow("surrogates, tiny width") << kEmoji.repeated(6) << 1;
    QTest::newRow("surrogates mixed") << (QStringLiteral("ab") + kEmoji + QStringLiteral("c")).repeated(20) << 40;
    // A viewer's question has no length limit: the cost must follow the length.
    QTest::newRow("long question") << latin.repeated(800) << 451;
    QTest::newRow("long unbroken") << QString(200000, QLatin1Char('m')) << 268;
    QTest::newRow("long chinese") << chinese.repeated(600) << 416;
    QTest::newRow("long surrogates") << kEmoji.repeated(50000) << 300;
}

void tst_TextSplitting::splitTextByWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);

    // The leading :: picks the free function, because the test slot has the same name.
    const QStringList pieces = ::splitTextByWidth(text, font, width);

    // The pieces always join back into the input, so no character is dropped or added.
    QCOMPARE(pieces.join(QString()), text);
    // When the width is not positive or the whole text is narrower than it, the text must come
    // back as one piece. An empty text gives one empty piece.
    if (width <= 0 || metrics.horizontalAdvance(text) < width) {
        QCOMPARE(pieces, QStringList{text});
        return;
    }
    for (int i = 0; i < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        QVERIFY2(!piece.isEmpty(), qPrintable(QString::number(i)));
        // No piece starts with a low surrogate or ends with a high one, so a pair is never split.
        QVERIFY2(!piece.front().isLowSurrogate() && !piece.back().isHighSurrogate(), qPrintable(piece));
        const bool singleCharacter = piece.size() == charLength(piece, 0);
        // Each piece must be narrower than the width. The only exception is a piece of a single
        // character, which can be wider, for example at width 1.
        QVERIFY2(singleCharacter || metrics.horizontalAdvance(piece) < width, qPrintable(piece));
        // Greedy: the next character would not have fitted any more.
        if (i + 1 < pieces.size()) {
            const QString &next = pieces.at(i + 1);
            // The greedy check: the piece plus the next piece's first character must not fit.
            const QString longer = piece + next.left(charLength(next, 0));
            QVERIFY2(metrics.horizontalAdvance(longer) >= width, qPrintable(piece));
        }
    }
}

void tst_TextSplitting::splitTextAtWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("firstWidth");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("firstEmpty");

    // firstWidth is the room left on the first line, for example after a lead-in. When even the
    // first word doesn't fit there, at 20 or 0, the first line must be empty.
    const QString latin = QStringLiteral("Could you explain the second example of the class again? ").repeated(5);
    const QString chinese = QStringLiteral("这是一段很长的中文文本，用来检验按像素宽度分行。").repeated(4);
    QTest::newRow("fits") << QStringLiteral("short") << 268 << 268 << false;
    QTest::newRow("empty") << QString() << 268 << 268 << false;
    QTest::newRow("latin") << latin << 244 << 244 << false;
    QTest::newRow("latin, narrow") << latin << 60 << 60 << false;
    QTest::newRow("chinese") << chinese << 100 << 100 << false;
    QTest::newRow("mixed") << QStringLiteral("老师，第二个 example 的答案是什么？ again please ").repeated(6) << 150 << 150
                           << false;
    QTest::newRow("word wider than a line") << QStringLiteral("a ") + QString(300, QLatin1Char('m')) + " b" << 268
                                            << 268 << false;
    QTest::newRow("surrogates") << (QStringLiteral("ab ") + kEmoji + QStringLiteral("c ")).repeated(20) << 40 << 40
                                << false;
    QTest::newRow("first line shorter") << latin << 120 << 243 << false;
    QTest::newRow("first word does not fit beside the lead-in") << latin << 20 << 243 << true;
    QTest::newRow("no room on the first line") << latin << 0 << 243 << true;
    QTest::newRow("long") << latin.repeated(400) << 451 << 451 << false;
}

// Lines end where the text may break; only a word wider than a line is
// broken inside, and a line takes every word that fits.
void tst_TextSplitting::splitTextAtWords()
{
    QFETCH(QString, text);
    QFETCH(int, firstWidth);
    QFETCH(int, width);
    QFETCH(bool, firstEmpty);
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);

    // The leading :: picks the free function rather than the slot of the same name.
    const QStringList lines = ::splitTextAtWords(text, font, firstWidth, width);

    QCOMPARE(lines.join(QString()), text);
    // The first line is empty exactly when firstEmpty is set or the text is empty.
    QCOMPARE(lines.first().isEmpty(), firstEmpty || text.isEmpty());
    // Line mode finds the Unicode line-break opportunities. at tracks the text offset where the
    // current line ends.
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    int at = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const int lineWidth = i == 0 ? firstWidth : width;
        at += line.size();
        // Only the first line may be empty.
        if (i > 0)
            QVERIFY2(!line.isEmpty(), qPrintable(QString::number(i)));
        if (line.isEmpty())
            continue;
        QVERIFY2(!line.front().isLowSurrogate() && !line.back().isHighSurrogate(), qPrintable(line));
        QVERIFY2(line.size() == charLength(line, 0) || metrics.horizontalAdvance(line) < lineWidth, qPrintable(line));
        if (i + 1 == lines.size())
            break;
        breaks.setPosition(at);
        // Inside a word only when the line is that one word.
        bool wordInside = false;
        // Looks for any break opportunity strictly inside the line. If there is one, the line
        // holds more than one word, so it must end at a break.
        for (int k = at - line.size() + 1; k < at && !wordInside; ++k) {
            breaks.setPosition(k);
            wordInside = breaks.isAtBoundary();
        }
        breaks.setPosition(at);
        // For example, a line cut out of the 300-character word of 'm' has no inner break, so it
        // may end in the middle of that word.
        QVERIFY2(breaks.isAtBoundary() || !wordInside, qPrintable(line + QLatin1Char('|') + lines.at(i + 1)));
        // Greedy: the next word would not have fitted any more.
        const int start = at - line.size();
        // Moves to the next break after the line's end. The text from the line's start to there is
        // the line plus the next word, and it must not fit the line's width.
        const int next = breaks.toNextBoundary();
        QVERIFY2(metrics.horizontalAdvance(text.mid(start, next - start)) >= lineWidth, qPrintable(line));
    }
}

QTEST_MAIN(tst_TextSplitting)
#include "tst_TextSplitting.moc"
