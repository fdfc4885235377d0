/*
 * Checks that each request type's build() produces exact compact JSON bytes. Each data row builds
 * one request and pairs its output with the expected byte string, and build() compares the two.
 * The expected strings put the keys inside "value" in alphabetical order. Unset fields come out as
 * "", 0 or false. Quotes and backslashes are escaped, and non-ASCII text is raw UTF-8. Draw data
 * is parsed into a nested object, and anything that is not a JSON object becomes {}.
 */
#include "VelaRunoPageChangeRequest.h"
#include "VelaRunoPageDrawRequest.h"
#include "VelaRunoSocketIOLoginInfo.h"

#include <QtTest>

class tst_VelaRunoSerialiZation : public QObject
{
    Q_OBJECT
private slots:
    void build_data();
    void build();
};

namespace {

// Every field except data is fixed, so the draw rows differ only in their raw bytes and can share
// drawPrefix and drawSuffix.
QByteArray drawBytes(const QByteArray &data)
{
    VelaRunoPageDrawRequest draw;
    draw.action = QStringLiteral("draw");
    draw.time = 12;
    draw.value.fileName = QStringLiteral("slides.pdf");
    draw.value.page = 3;
    draw.value.data = data;
    return draw.build();
}

} // namespace

void tst_VelaRunoSerialiZation::build_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");

    VelaRunoSocketIOLoginInfo login;
    login.action = QStringLiteral("login");
    login.time = 5;
    login.userName = QStringLiteral("a");
    login.viewId = QStringLiteral("b");
    login.userId = QStringLiteral("c");
    login.role = 1;
    // The login fields are set on the object itself, yet the expected bytes nest them under
    // "value" in the order role, userId, userName, viewId.
    QTest::newRow("login") << login.build()
                           << QByteArray(R"({"action":"login","time":5,"value":{"role":1,"userId":"c","userName":"a","viewId":"b"}})");

    // Nothing in value is set, yet every field must still appear with its default value.
    VelaRunoPageChangeRequest empty;
    empty.action = QStringLiteral("page_change");
    empty.time = 7;
    QTest::newRow("page change, empty texts")
        << empty.build()
        << QByteArray(R"({"action":"page_change","time":7,"value":{"docid":"","fileName":"","height":0,"page":0,)"
                      R"("pageTitle":"","totalPage":0,"url":"","useSDK":false,"width":0}})");

    VelaRunoPageChangeRequest page;
    page.action = QStringLiteral("page_change");
    page.time = 1700000000;
    // The C++ literal holds a quote pair and one backslash, which the expected bytes show escaped
    // as \" and \\.
    page.value.fileName = QStringLiteral("say \"hi\"\\now.ppt");
    page.value.totalPage = 20;
    page.value.url = QStringLiteral("http://docs/x/a/b/3.jpg");
    page.value.page = 3;
    page.value.docid = QStringLiteral("d1");
    page.value.width = 1280;
    page.value.height = 720;
    page.value.useSDK = true;
    page.value.pageTitle = QStringLiteral("第三页");
    QTest::newRow("page change, escaping and UTF-8")
        << page.build()
        << QByteArray(R"({"action":"page_change","time":1700000000,"value":{"docid":"d1","fileName":"say \"hi\"\\now.ppt",)"
                      R"("height":720,"page":3,"pageTitle":")") + QStringLiteral("第三页").toUtf8()
               + QByteArray(R"(","totalPage":20,"url":"http://docs/x/a/b/3.jpg","useSDK":true,"width":1280}})");

    // The prefix ends where the data value begins and the suffix starts right after it, so each
    // row spells out only what data became.
    const QByteArray drawPrefix = R"({"action":"draw","time":12,"value":{"data":)";
    const QByteArray drawSuffix = R"(,"fileName":"slides.pdf","page":3}})";
    // The input keys type, points, color come out as color, points, type, so data is parsed and
    // re-serialised, not copied; 2.5 survives unchanged.
    QTest::newRow("draw, stroke as nested object")
        << drawBytes(R"({"type":2,"points":[1,2.5],"color":"#ff0000"})")
        << drawPrefix + R"({"color":"#ff0000","points":[1,2.5],"type":2})" + drawSuffix;
    // Empty, non-JSON and array input all yield the same {} value.
    QTest::newRow("draw, empty data") << drawBytes(QByteArray()) << drawPrefix + "{}" + drawSuffix;
    QTest::newRow("draw, data not JSON") << drawBytes("type=2") << drawPrefix + "{}" + drawSuffix;
    QTest::newRow("draw, data an array") << drawBytes("[1,2]") << drawPrefix + "{}" + drawSuffix;
}

void tst_VelaRunoSerialiZation::build()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    // The comparison is byte for byte, so key order, spacing and escaping all count.
    QCOMPARE(built, expected);
}

QTEST_GUILESS_MAIN(tst_VelaRunoSerialiZation)
#include "tst_VelaRunoSerialiZation.moc"
