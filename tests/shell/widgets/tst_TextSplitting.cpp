// Label: widget
#include "TextSplitting.h"

#include <QApplication>
#include <QFontMetrics>
#include <QtTest>

class tst_TextSplitting : public QObject
{
    Q_OBJECT

private slots:
    void splitTextByWidth_data();
    void splitTextByWidth();
};

namespace {
// Length of the character (one code point) that starts at index.
int charLength(const QString &text, int index)
{
    // The character counts 2 only for a high surrogate followed by a low one. A lone surrogate, or
    // one at the last index, counts 1.
    return index + 1 < text.size() && text.at(index).isHighSurrogate() && text.at(index + 1).isLowSurrogate()
        ? 2
        : 1;
}

// One code point outside the Basic Multilingual Plane, so two UTF-16 units, to check that no piece
// splits a pair.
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
    // A width of 1 is narrower than every glyph, so each piece must be exactly one character.
    QTest::newRow("narrower than any character") << QStringLiteral("WWMM wide") << 1;
    // Widths of 0 or less expect the whole text back as one piece, as the check at 117 shows.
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

    const QStringList pieces = ::splitTextByWidth(text, font, width);

    // The joined pieces must equal the text: nothing dropped, repeated or reordered.
    QCOMPARE(pieces.join(QString()), text);
    // Empty text has an advance of 0, which is below 268, so the "empty" row expects a list with
    // one empty string.
    if (width <= 0 || metrics.horizontalAdvance(text) < width) {
        QCOMPARE(pieces, QStringList{text});
        return;
    }
    for (int i = 0; i < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        QVERIFY2(!piece.isEmpty(), qPrintable(QString::number(i)));
        // A piece never starts with a low surrogate or ends with a high one, so a surrogate pair
        // is never cut.
        QVERIFY2(!piece.front().isLowSurrogate() && !piece.back().isHighSurrogate(), qPrintable(piece));
        const bool singleCharacter = piece.size() == charLength(piece, 0);
        // Each piece is strictly narrower than the width, unless it is a single character that is
        // too wide by itself.
        QVERIFY2(singleCharacter || metrics.horizontalAdvance(piece) < width, qPrintable(piece));
        // Greedy: the next character would not have fitted any more.
        if (i + 1 < pieces.size()) {
            const QString &next = pieces.at(i + 1);
            // The piece plus the next piece's first character (two units for a surrogate pair)
            // must reach the width; otherwise the split came too early.
            const QString longer = piece + next.left(charLength(next, 0));
            QVERIFY2(metrics.horizontalAdvance(longer) >= width, qPrintable(piece));
        }
    }
}

QTEST_MAIN(tst_TextSplitting)
#include "tst_TextSplitting.moc"
