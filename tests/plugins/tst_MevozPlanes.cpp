// Label: unit
#include "MevozPlanes.h"

#include <QtTest>

#include <vector>

using MevozPlanes::PlaneSize;

// Qt data-driven test: each *_data slot builds a table with addColumn and newRow, and QtTest runs
// the matching slot once per row, reading the columns back with QFETCH by the same names and
// types.
class tst_MevozPlanes : public QObject
{
    Q_OBJECT

private slots:
    void sizeAllowed_data();
    void sizeAllowed();
    void i420PlaneSize_data();
    void i420PlaneSize();
    void planeReadable_data();
    void planeReadable();
    void copyPlane_data();
    void copyPlane();
};

void tst_MevozPlanes::sizeAllowed_data()
{
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    QTest::addColumn<bool>("allowed");

    // Rows probe both edges of the accepted range: sides from 1 to 4096 pass, and a zero or 4097
    // on either side is refused.
    QTest::newRow("smallest") << 1u << 1u << true;
    QTest::newRow("largest") << 4096u << 4096u << true;
    QTest::newRow("widest") << 4096u << 1u << true;
    QTest::newRow("zero width") << 0u << 480u << false;
    QTest::newRow("zero height") << 640u << 0u << false;
    QTest::newRow("width over limit") << 4097u << 16u << false;
    QTest::newRow("height over limit") << 16u << 4097u << false;
    // Up to 400 MB cleared on each size change.
    QTest::newRow("16384 square") << 16384u << 16384u << false;
    // Products of these wrap a 32-bit size to a small number.
    QTest::newRow("wrapping product") << 65536u << 65537u << false;
    // Squaring 0xFFFFFFFF gives 0xFFFFFFFE00000001, whose low 32 bits are 1, so a product kept in
    // 32 bits would look like a one-pixel picture.
    QTest::newRow("largest unsigned") << 0xFFFFFFFFu << 0xFFFFFFFFu << false;
}

void tst_MevozPlanes::sizeAllowed()
{
    QFETCH(uint, width);
    QFETCH(uint, height);
    QFETCH(bool, allowed);
    QCOMPARE(MevozPlanes::sizeAllowed(width, height), allowed);
}

void tst_MevozPlanes::i420PlaneSize_data()
{
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    // The expected columns are qulonglong so that the largest row, whose byte count needs 64 bits,
    // can be stated exactly.
    QTest::addColumn<qulonglong>("lumaLine");
    QTest::addColumn<qulonglong>("lumaRows");
    QTest::addColumn<qulonglong>("chromaLine");
    QTest::addColumn<qulonglong>("chromaRows");

    QTest::newRow("640 x 480") << 640u << 480u << 640ull << 480ull << 320ull << 240ull;
    // Chroma sides are halved rounding up: 63 gives 32 and 35 gives 18.
    QTest::newRow("odd sides round chroma up") << 63u << 35u << 63ull << 35ull << 32ull << 18ull;
    QTest::newRow("one pixel") << 1u << 1u << 1ull << 1ull << 1ull << 1ull;
    QTest::newRow("largest") << 4096u << 4096u << 4096ull << 4096ull << 2048ull << 2048ull;
    // 0xFFFFFFFF + 1 wraps to 0 in 32 bits, so the expected chroma side 0x80000000 only comes out
    // if the rounding is done in wider arithmetic.
    QTest::newRow("no 32-bit wrap") << 0xFFFFFFFFu << 0xFFFFFFFFu << 0xFFFFFFFFull << 0xFFFFFFFFull
                                    << 0x80000000ull << 0x80000000ull;
}

void tst_MevozPlanes::i420PlaneSize()
{
    QFETCH(uint, width);
    QFETCH(uint, height);
    QFETCH(qulonglong, lumaLine);
    QFETCH(qulonglong, lumaRows);
    QFETCH(qulonglong, chromaLine);
    QFETCH(qulonglong, chromaRows);

    const PlaneSize luma = MevozPlanes::i420PlaneSize(0, width, height);
    QCOMPARE(qulonglong(luma.lineSize), lumaLine);
    QCOMPARE(qulonglong(luma.rows), lumaRows);
    QCOMPARE(qulonglong(luma.bytes()), lumaLine * lumaRows);
    // Every plane index from 1 up to, but not including, kPlaneCount is checked against the same
    // chroma expectations.
    for (int plane = 1; plane < MevozPlanes::kPlaneCount; ++plane) {
        const PlaneSize chroma = MevozPlanes::i420PlaneSize(plane, width, height);
        QCOMPARE(qulonglong(chroma.lineSize), chromaLine);
        QCOMPARE(qulonglong(chroma.rows), chromaRows);
        QCOMPARE(qulonglong(chroma.bytes()), chromaLine * chromaRows);
    }
}

void tst_MevozPlanes::planeReadable_data()
{
    QTest::addColumn<bool>("hasData");
    QTest::addColumn<uint>("lineSize");
    QTest::addColumn<bool>("readable");

    QTest::newRow("packed") << true << 63u << true;
    QTest::newRow("padded") << true << 64u << true;
    QTest::newRow("line shorter than the width") << true << 62u << false;
    QTest::newRow("zero line size") << true << 0u << false;
    QTest::newRow("no plane") << false << 63u << false;
}

void tst_MevozPlanes::planeReadable()
{
    QFETCH(bool, hasData);
    QFETCH(uint, lineSize);
    QFETCH(bool, readable);

    // The byte only supplies a non-null address; hasData alone decides whether a plane pointer is
    // passed.
    const uint8_t byte = 0;
    PlaneSize size;
    // The plane is fixed at 63 bytes by 35 rows, so the table expects a lineSize of 63 or more to
    // be readable, as the rows with 62 and 0 show.
    size.lineSize = 63;
    size.rows = 35;
    QCOMPARE(MevozPlanes::planeReadable(hasData ? &byte : nullptr, lineSize, size), readable);
}

void tst_MevozPlanes::copyPlane_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("srcLineSize");

    QTest::newRow("packed") << 64 << 36 << 64;
    QTest::newRow("padded") << 64 << 36 << 96;
    QTest::newRow("odd width padded") << 32 << 18 << 33;
    QTest::newRow("one row") << 7 << 1 << 16;
}

void tst_MevozPlanes::copyPlane()
{
    QFETCH(int, width);
    QFETCH(int, rows);
    QFETCH(int, srcLineSize);

    // Padding bytes differ from every picture byte, so reading them shows.
    const uint8_t padding = 0xEE;
    // Picture bytes are (row * 5 + column) % 200, at most 199, so none equals the 0xEE padding and
    // a copied padding byte fails the comparison.
    std::vector<uint8_t> src(size_t(srcLineSize) * rows, padding);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < width; ++column)
            src[size_t(row) * srcLineSize + column] = uint8_t((row * 5 + column) % 200);

    PlaneSize size;
    size.lineSize = size_t(width);
    size.rows = size_t(rows);
    const uint8_t guard = 0x55;
    // The destination is packed at width bytes per row plus 16 guard bytes; for 64 x 36 that is
    // 2304 + 16.
    std::vector<uint8_t> dst(size.bytes() + 16, guard);
    MevozPlanes::copyPlane(dst.data(), src.data(), size_t(srcLineSize), size);

    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < width; ++column)
            QCOMPARE(int(dst[size_t(row) * width + column]), (row * 5 + column) % 200);
    // Guard bytes past width * rows must be untouched, so the copy may write no byte beyond the
    // packed plane.
    for (size_t i = size.bytes(); i < dst.size(); ++i)
        QCOMPARE(int(dst[i]), int(guard));
}

// QTEST_APPLESS_MAIN runs the slots without creating any Qt application object.
QTEST_APPLESS_MAIN(tst_MevozPlanes)
#include "tst_MevozPlanes.moc"
