// Label: unit
#include "DrawData.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QVector>
#include <QtTest>

#include <cmath>
#include <limits>

// Checks DrawData's own text writers against Qt. Each coordinate must match QString::number, and a
// whole shape must match the compact JSON of the same object.
class tst_DrawData : public QObject
{
    Q_OBJECT

private slots:
    void coordinatesWriteQtsDigits_data();
    void coordinatesWriteQtsDigits();
    void shapeTextIsTheObjectsText_data();
    void shapeTextIsTheObjectsText();
    void drawIdIsTheLocalTimeNow();
};

void tst_DrawData::coordinatesWriteQtsDigits_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<int>("decimals");

    // Exact halves at the last decimal (1/128, 1/2048), values a hair either
    // side of a half, and values that round up into the next whole number.
    QTest::newRow("halves") << QVector<double>{0.0078125, 0.00048828125, 2.5, 0.5, 0.125, 0.0000005, 0.00000049999999,
                                               0.00000050000001, 0.9999995, 0.99999949999, 0.99995, 1.0, 0.0}
                            << 6;
    // 0.00005 and 0.00015 sit on the rounding boundary of the fourth decimal.
    QTest::newRow("halves, four decimals") << QVector<double>{0.00005, 0.00015, 0.99995, 0.0625, 0.03125, 0.5} << 4;
    // With no decimals, values round to whole numbers, 2.5 and 3.5 included.
    QTest::newRow("whole numbers") << QVector<double>{2.5, 3.5, 0.49, 7.0} << 0;
    // Negative zero, NaN, infinity and values far above one must come out exactly as Qt writes
    // them.
    QTest::newRow("signs, large and odd values")
        << QVector<double>{-0.25, -0.0, -0.0000001, 1e12, 4294.9672965, 123456.7890125,
                           std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}
        << 6;
    // Twelve decimals is more than the loop below goes, which stops at nine.
    QTest::newRow("many decimals") << QVector<double>{0.1, 1.0 / 3, 2.0 / 3} << 12;
    // Tiny and subnormal values, the edge of the integer path, thirds and
    // sevenths (never exact) at every decimal count that path takes.
    for (int decimals = 0; decimals <= 9; ++decimals) {
        // 4294967295.0 / 10^decimals scales back up to 4294967295, and 0.5 / 10^decimals is half
        // of the last decimal. 5e-324 is the smallest subnormal double.
        QVector<double> values{1e-300, 5e-324, 4294967295.0 / std::pow(10.0, decimals), 0.5 / std::pow(10.0, decimals)};
        // Thirds and sevenths never end in binary, 1024ths always do, and i * 1.000001 spreads
        // values up to about 400.
        for (int i = 0; i < 400; ++i)
            values << i / 3.0 << i / 7.0 << i / 1024.0 << i * 1.000001;
        QTest::newRow(qPrintable(QStringLiteral("all kinds, %1 decimals").arg(decimals))) << values << decimals;
    }
    // Every point of boards and overlays of the usual sizes.
    for (const int decimals : {4, 6}) {
        QVector<double> fractions;
        for (const int size : {600, 720, 1000, 1080, 1280})
            for (int p = -20; p <= size + 20; ++p)
                fractions << p / double(size);
        QTest::newRow(qPrintable(QStringLiteral("board fractions, %1 decimals").arg(decimals)))
            << fractions << decimals;
    }
}

void tst_DrawData::coordinatesWriteQtsDigits()
{
    QFETCH(QVector<double>, values);
    QFETCH(int, decimals);
    // Each value is compared on its own, so a failure names the first value whose text differs.
    for (const double v : values)
        QCOMPARE(DrawData::coordinate(v, decimals), QString::number(v, 'f', decimals));
}

void tst_DrawData::shapeTextIsTheObjectsText_data()
{
    QTest::addColumn<QString>("docId");
    QTest::addColumn<QJsonValue>("page");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("width");

    // Board pages send the page as the text "3", while slide records send the number 3 with four
    // decimals.
    QTest::newRow("board page") << QStringLiteral("deck") << QJsonValue(QStringLiteral("3")) << 6 << 1280.0;
    QTest::newRow("slide record") << QStringLiteral("deck") << QJsonValue(3) << 4 << 1280.0;
    // Coordinates past what the fast writer takes leave the whole list to Qt's.
    QTest::newRow("huge coordinates") << QStringLiteral("deck") << QJsonValue(3) << 6 << 1e-9;
    QTest::newRow("more decimals than the fast writer takes") << QStringLiteral("deck") << QJsonValue(3) << 11
                                                               << 1280.0;
    // The doc id holds quotes, a backslash and "draw":[], so both escaping and the placement of
    // the geometry are checked against names that look like it.
    QTest::newRow("names that look like the geometry")
        << QStringLiteral("a\"draw\":[]\\\"draw\":[],\"drawid\":") << QJsonValue(QStringLiteral("\"draw\":[]")) << 6
        << 1280.0;
    // Chinese text, a newline, a tab and a control character must be escaped exactly as Qt escapes
    // them.
    QTest::newRow("chinese and controls") << QString::fromUtf16(u"课件\n\t\u0001") << QJsonValue(-1) << 4 << 1280.0;
    // 1e20, 2.5 and 4294967296000 as pages must be written exactly as Qt writes those doubles.
    QTest::newRow("numbers Qt writes its own way") << QStringLiteral("deck") << QJsonValue(1e20) << 6 << 1280.0;
    QTest::newRow("fractional page, empty names") << QString() << QJsonValue(2.5) << 6 << 1280.0;
    QTest::newRow("large whole page") << QStringLiteral("d") << QJsonValue(4294967296.0 * 1000) << 6 << 1280.0;
}

void tst_DrawData::shapeTextIsTheObjectsText()
{
    QFETCH(QString, docId);
    QFETCH(QJsonValue, page);
    QFETCH(int, decimals);
    QFETCH(double, width);

    // The points include a negative x and a y past 720, so fractions outside 0 to 1 are checked
    // too.
    const QVector<QPoint> points{{0, 0}, {13, 999}, {-4, 1281}, {640, 360}, {1279, 719}};
    const double height = 720;
    QJsonArray draw;
    // The expected text is built the slow way: each coordinate is formatted by Qt, placed in a
    // JSON array, wrapped by shape and made compact.
    for (const QPoint &p : points)
        draw.append(QJsonObject{{QStringLiteral("x"), QString::number(p.x() / width, 'f', decimals)},
                                {QStringLiteral("y"), QString::number(p.y() / height, 'f', decimals)}});
    const QByteArray expected = DrawData::compact(DrawData::shape(DrawData::Polyline, page, 3, QColor(1, 2, 3), docId,
                                                                  QStringLiteral("id"), 1280, 720, draw));
    // compactShape takes the points as pointList writes them and must give the same bytes.
    const QByteArray text = DrawData::compactShape(DrawData::Polyline, page, 3, QColor(1, 2, 3), docId,
                                                   QStringLiteral("id"), 1280, 720,
                                                   DrawData::pointList(points, width, height, decimals));
    QCOMPARE(text, expected);
}

void tst_DrawData::drawIdIsTheLocalTimeNow()
{
    // Ids are compared as texts: whole milliseconds, written twice.
    const QDateTime before = QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch());
    const QString id = DrawData::makeDrawId();
    const QDateTime after = QDateTime::currentDateTime();
    // 23 characters for "yyyy-MM-dd-hh:mm:ss-zzz" plus the three milliseconds again make 26.
    QCOMPARE(id.size(), 26);
    QCOMPARE(id.mid(23), id.mid(20, 3));
    const QDateTime written = QDateTime::fromString(id.left(23), QStringLiteral("yyyy-MM-dd-hh:mm:ss-zzz"));
    QVERIFY2(written >= before && written <= after, qPrintable(id));
    // Formatting with zzzzzz writes the milliseconds twice, so the round trip must rebuild the id
    // exactly.
    QCOMPARE(written.toString(QStringLiteral("yyyy-MM-dd-hh:mm:ss-zzzzzz")), id);
}

QTEST_GUILESS_MAIN(tst_DrawData)
#include "tst_DrawData.moc"
