// Label: unit
#include "HttpTestServer.h"
#include "VelaRunoVersion.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The outcome value for rows where the check never emits sigMsgInfoCheck; those rows expect one
// sigMsgInfoError and then sigMsgUpdateEnd(false). Other rows use 0, 1 or 2.
const int kError = -1;

// Puts the entries inside the updateList array, so manifestOf(R"({"version":"1.10.0"})") gives
// {"updateList":[{"version":"1.10.0"}]}. The text is spliced in unchecked, so a row can pass bare
// strings or other non-object items.
QByteArray manifestOf(const QByteArray &entries)
{
    return R"({"updateList":[)" + entries + "]}";
}
}

// Takes the checker's reports over to the test's thread, so that a report
// from the worker is recorded where the test reads it.
class Relay : public QObject
{
    Q_OBJECT
signals:
    void updateEnd(bool ok);
    void progress(int percent);
    // Index 0 carries the name of the file being fetched and index 1 the "(k/n)" count, as
    // downloadReportsEachFileOnce reads them.
    void text(QString text, int index);
};

// The manifest check against a scripted update server: which outcome each
// manifest gives for the installed version.
class tst_VelaRunoVersion : public QObject
{
    Q_OBJECT

private slots:
    void manifest_data();
    void manifest();
    void unreachableServer();
    void downloadReportsEachFileOnce();
    void safeRelativePaths_data();
    void safeRelativePaths();
};

void tst_VelaRunoVersion::manifest_data()
{
    QTest::addColumn<QByteArray>("installed"); // empty: no "version" file
    QTest::addColumn<QByteArray>("body");
    // 0 means nothing newer, 1 an optional update and 2 a forced one, as the rows below pair them
    // with their manifests.
    QTest::addColumn<int>("outcome");
    // The versions newer than the installed one, oldest first. These are the versions whose file
    // lists doBeginUpdate must request.
    QTest::addColumn<QStringList>("newVersions");

    // With no version file even 1.0.0 counts as newer, and updateType 0 makes the outcome
    // optional.
    QTest::newRow("no version file") << QByteArray() << manifestOf(R"({"version":"1.0.0","updateType":0})") << 1
                                     << QStringList{"1.0.0"};
    // The trailing newline must be trimmed before comparing. The 2.0.0 entry equals the installed
    // version, so its updateType 1 forces nothing.
    QTest::newRow("nothing newer") << QByteArray("2.0.0\n")
                                   << manifestOf(R"({"version":"1.9.9"},{"version":"2.0.0","updateType":1})") << 0
                                   << QStringList{};
    // Parts compare as numbers: 10 > 9, although "1.10.0" sorts before "1.9.5" as text.
    QTest::newRow("1.10.0 after 1.9.5") << QByteArray("1.9.5") << manifestOf(R"({"version":"1.10.0"})") << 1
                                        << QStringList{"1.10.0"};
    // Entries with equal versions are not merged. Only the first one counts, in both this row and
    // the next, and 2.0.0 is fetched once.
    QTest::newRow("first of equal versions wins: forced")
        << QByteArray("1.0.0") << manifestOf(R"({"version":"2.0.0","updateType":1},{"version":"2.0.0","updateType":0})")
        << 2 << QStringList{"2.0.0"};
    QTest::newRow("first of equal versions wins: optional")
        << QByteArray("1.0.0") << manifestOf(R"({"version":"2.0.0","updateType":0},{"version":"2.0.0","updateType":1})")
        << 1 << QStringList{"2.0.0"};
    // One forced newer entry forces the whole update even when the newest entry is optional. The
    // lists are fetched 2.5.0 then 3.0.0, although the manifest gives them in the other order.
    QTest::newRow("any forced version forces, ascending order")
        << QByteArray("2.0.0") << manifestOf(R"({"version":"3.0.0","updateType":0},{"version":"2.5.0","updateType":1})")
        << 2 << QStringList{"2.5.0", "3.0.0"};
    // Two-part and four-part versions, a bare string and a numeric version are each skipped, which
    // leaves nothing newer.
    QTest::newRow("malformed entries ignored")
        << QByteArray("1.0.0") << manifestOf(R"({"version":"2.0"},{"version":"2.0.0.1"},"3.0.0",{"version":7})") << 0
        << QStringList{};
    // A body that is not JSON ends as "nothing newer", while an empty body (next row) ends in the
    // error path.
    QTest::newRow("not JSON") << QByteArray("1.0.0") << QByteArray("<html>") << 0 << QStringList{};
    QTest::newRow("empty body") << QByteArray("1.0.0") << QByteArray() << kError << QStringList{};
}

void tst_VelaRunoVersion::manifest()
{
    QFETCH(QByteArray, installed);
    QFETCH(QByteArray, body);
    QFETCH(int, outcome);
    QFETCH(QStringList, newVersions);

    HttpTestServer server;
    QVERIFY(server.start());
    server.setReply("/packages/update.json", 200, body);
    for (const QString &version : newVersions)
        server.setReply("/packages/version/" + version.toUtf8() + ".json", 200, R"({"value":[]})");
    // The checker reads the server address from this variable, so it is set before the checker is
    // created.
    qputenv("VELALIVE_UPDATE_URL", server.url().toString().toUtf8());
    QTemporaryDir program;
    if (!installed.isEmpty()) {
        QFile file(program.filePath("version"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(installed);
    }

    VelaRunoVersion checker;
    checker.setProgramFolder(program.path());
    // These spies sit on the checker directly. The end signal is spied through Relay instead.
    QSignalSpy checked(&checker, &VelaRunoVersion::sigMsgInfoCheck);
    QSignalSpy error(&checker, &VelaRunoVersion::sigMsgInfoError);
    Relay relay;
    connect(&checker, &VelaRunoVersion::sigMsgUpdateEnd, &relay, &Relay::updateEnd);
    QSignalSpy ended(&relay, &Relay::updateEnd);
    // init starts the check; the results arrive later as signals.
    checker.init();

    if (outcome == kError) {
        QVERIFY(ended.wait(20000));
        QCOMPARE(error.count(), 1);
        QCOMPARE(error.first().first().toString(), QStringLiteral("请求服务器超时："));
        QCOMPARE(ended.first().first().toBool(), false);
        QCOMPARE(checked.count(), 0);
        return;
    }
    QVERIFY(checked.wait(20000));
    QCOMPARE(checked.first().first().toInt(), outcome);
    QCOMPARE(error.count(), 0);

    // The lists are fetched for the new versions, oldest first.
    server.clearRequests();
    // The request log was cleared just before this call, so it now holds only the list fetches
    // made by doBeginUpdate.
    checker.doBeginUpdate();
    // Polls until exactly one end report has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
    QCOMPARE(ended.first().first().toBool(), true);
    QStringList fetched;
    for (const HttpTestServer::Request &request : server.requests())
        fetched << QString::fromUtf8(request.path).section('/', 3).chopped(5);
    QCOMPARE(fetched, newVersions);
}

void tst_VelaRunoVersion::unreachableServer()
{
    // A port is taken from a listening socket and then closed, so the check is aimed at a port
    // where this test no longer listens.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    qputenv("VELALIVE_UPDATE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(port));

    QTemporaryDir program;
    VelaRunoVersion checker;
    checker.setProgramFolder(program.path());
    QSignalSpy error(&checker, &VelaRunoVersion::sigMsgInfoError);
    // This spy is on the checker directly, without Relay.
    QSignalSpy ended(&checker, &VelaRunoVersion::sigMsgUpdateEnd);
    checker.init();
    // The wait is longer than the 20 s used elsewhere, so a connection attempt that hangs before
    // failing still fits.
    QVERIFY(ended.wait(70000));
    QCOMPARE(ended.first().first().toBool(), false);
    QCOMPARE(error.count(), 1);
}

void tst_VelaRunoVersion::downloadReportsEachFileOnce()
{
    HttpTestServer server;
    QVERIFY(server.start());
    // 5.0.0 comes first in the manifest, and the two lists share shared.bin.
    server.setReply("/packages/update.json", 200, manifestOf(R"({"version":"5.0.0"},{"version":"4.8.0"})"));
    server.setReply("/packages/version/4.8.0.json", 200, R"({"value":["shared.bin","a.bin"]})");
    server.setReply("/packages/version/5.0.0.json", 200, R"({"value":["b/c.bin","shared.bin"]})");
    // Each file's content is its own name, so the installed files can be checked against their
    // names at the end.
    for (const QByteArray name : {"a.bin", "b/c.bin", "shared.bin"})
        server.setReply("/packages/bin/" + name, 200, name);
    qputenv("VELALIVE_UPDATE_URL", server.url().toString().toUtf8());
    QTemporaryDir program;
    QFile version(program.filePath("version"));
    QVERIFY(version.open(QIODevice::WriteOnly));
    version.write("4.7.0");
    version.close();

    VelaRunoVersion checker;
    checker.setProgramFolder(program.path());
    QSignalSpy checked(&checker, &VelaRunoVersion::sigMsgInfoCheck);
    Relay relay;
    connect(&checker, &VelaRunoVersion::sigMsgUpdateEnd, &relay, &Relay::updateEnd);
    connect(&checker, &VelaRunoVersion::sigUpdateProcess, &relay, &Relay::progress);
    connect(&checker, &VelaRunoVersion::sigSetText, &relay, &Relay::text);
    QSignalSpy ended(&relay, &Relay::updateEnd);
    QSignalSpy progress(&relay, &Relay::progress);
    QSignalSpy texts(&relay, &Relay::text);
    checker.init();
    QVERIFY(checked.wait(20000));
    // Both entries are newer than 4.7.0 and neither sets updateType, which gives outcome 1.
    QCOMPARE(checked.first().first().toInt(), 1);
    checker.doBeginUpdate();
    QVERIFY(ended.wait(20000));
    QCOMPARE(ended.first().first().toBool(), true);

    // Position counted from 0: the last file reports (n-1)/n, never n/n.
    QList<int> percents;
    for (const QList<QVariant> &report : qAsConst(progress))
        percents << report.first().toInt();
    // Three distinct files give position*100/3: 0, 33 and 66.
    QCOMPARE(percents, (QList<int>{0, 33, 66}));
    QStringList shown;
    for (const QList<QVariant> &report : qAsConst(texts))
        shown << QStringLiteral("%1:%2").arg(report.at(1).toInt()).arg(report.at(0).toString());
    // The files come in name order, not list order; list order would put shared.bin first. Each
    // file reports its name at index 0 and then "(k/3)" at index 1.
    QCOMPARE(shown, (QStringList{"0:a.bin", "1:(0/3)", "0:b/c.bin", "1:(1/3)", "0:shared.bin", "1:(2/3)"}));

    int sharedRequests = 0;
    for (const HttpTestServer::Request &request : server.requests())
        sharedRequests += request.path == "/packages/bin/shared.bin";
    // shared.bin appears in both lists but is downloaded only once.
    QCOMPARE(sharedRequests, 1);
    // Files land at their relative paths inside the program folder, so b/c.bin needs folder b to
    // be created.
    for (const QString name : {"a.bin", "b/c.bin", "shared.bin"}) {
        QFile file(program.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), name.toUtf8());
    }
}

void tst_VelaRunoVersion::safeRelativePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("safe");

    QTest::newRow("file") << "VelaLive" << true;
    QTest::newRow("nested") << "plugins/a/b.so" << true;
    // Dots inside a name are allowed; only whole "." or ".." parts are rejected.
    QTest::newRow("dots in a name") << "lib..x/a.so.1" << true;
    QTest::newRow("parent") << "../a" << false;
    QTest::newRow("parent inside") << "a/../../b" << false;
    QTest::newRow("current") << "./a" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("drive") << "C:/x" << false;
    // Empty parts are rejected, whether from a double slash here or a trailing slash in the next
    // row.
    QTest::newRow("empty part") << "a//b" << false;
    QTest::newRow("folder only") << "a/" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_VelaRunoVersion::safeRelativePaths()
{
    QFETCH(QString, path);
    QFETCH(bool, safe);
    // isSafeRelativePath is static and needs no checker.
    QCOMPARE(VelaRunoVersion::isSafeRelativePath(path), safe);
}

QTEST_MAIN(tst_VelaRunoVersion)
#include "tst_VelaRunoVersion.moc"
