// Label: widget
#include "HttpTestServer.h"
#include "LocalService.h"
#include "Startup.h"
#include "TestDataDir.h"
#include "updateWidget.h"

#include <QApplication>
#include <QDirIterator>
#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// main switches to the forced-update child only when this is argv[1] and there are exactly three
// arguments. The URL is argv[2].
const char kChildOption[] = "--forced-update-child";

// Every entry below a folder, hidden ones included: files with their
// content, folders and symbolic links (not followed) by what they are.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    // NoDotAndDotDot keeps "." and ".." out of the snapshot. Without FollowSymlinks, a linked
    // folder is recorded as a link and not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = QDir(folder).relativeFilePath(path);
        if (info.isSymLink()) {
            // A link is stored by its target, so replacing it with a real folder or another link
            // shows up as a difference.
            entries.insert(name, "-> " + info.symLinkTarget().toUtf8());
        } else if (info.isDir()) {
            // Folders get a trailing slash, so an empty folder counts and differs from a file of
            // the same name.
            entries.insert(name + QLatin1Char('/'), QByteArray());
        } else {
            QFile file(path);
            // The open result is not checked. A file that cannot be read is recorded with empty
            // content.
            file.open(QIODevice::ReadOnly);
            entries.insert(name, file.readAll());
        }
    }
    return entries;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    // Parent folders are created first, so nested paths such as plugins/a.so can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // True only if every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray json(const QJsonValue &value)
{
    // Anything other than an array is written through toObject, so a string or number becomes an
    // empty object.
    return value.isArray() ? QJsonDocument(value.toArray()).toJson() : QJsonDocument(value.toObject()).toJson();
}

QByteArray bigFile(char seed)
{
    // 200000 bytes where byte i is seed + 7*i, wrapping within char. Different seeds give
    // different contents, and the size stays far above the 1000 bytes kept by truncation.
    QByteArray data(200000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(seed + i * 7);
    return data;
}
}

// The update phase against the local service's update endpoints, with the
// published files in one temporary folder and the program in another.
class tst_updateWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void noNewerVersion();
    void optionalUpdateInstallsEveryFile();
    void failuresLeaveTheProgramFolder_data();
    void failuresLeaveTheProgramFolder();
    void forcedUpdateHandsOverToTheInstaller();
    void installFailureTakesEverythingBack_data();
    void installFailureTakesEverythingBack();
    void closingTheWindowStopsTheDownload();

private:
    void publish(const QJsonArray &updateList, const QMap<QString, QJsonArray> &lists,
                 const QMap<QString, QByteArray> &files);

    TestDataDir m_data;
    // Its URL is exported once in initTestCase. closingTheWindowStopsTheDownload points the
    // variable elsewhere and restores it at its end.
    LocalService m_service;
    // Both folders are replaced in init, so each test starts from fresh ones.
    QScopedPointer<QTemporaryDir> m_published;
    QScopedPointer<QTemporaryDir> m_program;
};

void tst_updateWidget::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_service.start());
    qputenv("VELALIVE_UPDATE_URL", m_service.url().toString().toUtf8());
}

void tst_updateWidget::init()
{
    m_published.reset(new QTemporaryDir);
    m_program.reset(new QTemporaryDir);
    QVERIFY(m_published->isValid() && m_program->isValid());
    // The CRLF ending tests trimming. plugins/a.so and keep.txt are earlier content that an update
    // must replace or leave alone.
    QVERIFY(writeFile(m_program->filePath("version"), "4.7.0\r\n"));
    QVERIFY(writeFile(m_program->filePath("plugins/a.so"), "old a"));
    QVERIFY(writeFile(m_program->filePath("keep.txt"), "kept"));
    const QJsonObject dir{{"dir", m_published->path()}};
    // The service is told to serve the published folder, and it must answer ok.
    QCOMPARE(m_service.post("/_test/updates", json(dir)).object().value("ok").toBool(), true);
}

void tst_updateWidget::publish(const QJsonArray &updateList, const QMap<QString, QJsonArray> &lists,
                               const QMap<QString, QByteArray> &files)
{
    // update.json, version/<v>.json and bin/<path> are served as /packages/update.json,
    // /packages/version/<v>.json and /packages/bin/<path>.
    QVERIFY(writeFile(m_published->filePath("update.json"), json(QJsonObject{{"updateList", updateList}})));
    for (auto it = lists.cbegin(); it != lists.cend(); ++it)
        QVERIFY(writeFile(m_published->filePath("version/" + it.key() + ".json"),
                          json(QJsonObject{{"value", it.value()}})));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(writeFile(m_published->filePath("bin/" + it.key()), it.value()));
}

void tst_updateWidget::noNewerVersion()
{
    // One entry equals 4.7.0 and the other is older, so the forced flag counts for nothing, the
    // outcome is 0 and the window never shows.
    publish({QJsonObject{{"version", "4.7.0"}, {"updateType", 1}}, QJsonObject{{"version", "1.9.9"}}}, {}, {});
    const auto before = snapshot(m_program->path());

    updateWidget window(nullptr, m_program->path());
    QSignalSpy checked(window.checker(), &VelaRunoVersion::sigMsgInfoCheck);
    QSignalSpy ended(&window, &updateWidget::upDateEnd);
    QVERIFY(ended.wait(20000));
    QCOMPARE(checked.count(), 1);
    QCOMPARE(checked.first().first().toInt(), 0);
    QVERIFY(!window.isVisible());
    QVERIFY(!window.isForced());
    QCOMPARE(snapshot(m_program->path()), before);
}

void tst_updateWidget::optionalUpdateInstallsEveryFile()
{
    const QByteArray a = bigFile('a');
    // update.exe and bin/update.exe are published and listed, but the expected folder and request
    // log below leave them out. Files by that name are neither fetched nor installed.
    publish({QJsonObject{{"version", "5.0.0"}, {"updateType", 0}},
             QJsonObject{{"version", "4.10.0"}, {"updateType", 0}}},
            {{"4.10.0", {"plugins/a.so", "update.exe"}}, {"5.0.0", {"plugins/a.so", "new/dir/b.txt", "bin/update.exe"}}},
            {{"plugins/a.so", a}, {"new/dir/b.txt", "b"}, {"update.exe", "x"}, {"bin/update.exe", "x"}});
    auto expected = snapshot(m_program->path());
    expected.insert("plugins/a.so", a);
    expected.insert("new/", QByteArray());
    expected.insert("new/dir/", QByteArray());
    expected.insert("new/dir/b.txt", "b");
    // Clears the service's request log so only this phase's requests are counted.
    m_service.post("/_test/requests/reset", QByteArray());

    // The phase ends by itself once every file is in place.
    QCOMPARE(checkForUpdate(m_program->path()), false);
    QCOMPARE(snapshot(m_program->path()), expected);

    QStringList requested;
    const QJsonArray requests = m_service.get("/_test/requests").array();
    for (const QJsonValue &request : requests)
        requested << request.toObject().value("path").toString();
    // The manifest comes first, then the lists oldest first, although 5.0.0 is listed first. The
    // downloads are sorted after that because their order is not checked, and plugins/a.so appears
    // only once.
    QCOMPARE(requested.mid(0, 3), (QStringList{"/packages/update.json", "/packages/version/4.10.0.json",
                                               "/packages/version/5.0.0.json"}));
    requested = requested.mid(3);
    requested.sort();
    QCOMPARE(requested, (QStringList{"/packages/bin/new/dir/b.txt", "/packages/bin/plugins/a.so"}));
}

void tst_updateWidget::failuresLeaveTheProgramFolder_data()
{
    QTest::addColumn<QJsonArray>("paths");
    QTest::addColumn<QString>("truncated");

    // One unsafe path aborts the whole update, so even the valid plugins/a.so listed before it
    // must not be installed.
    QTest::newRow("parent folder") << QJsonArray{"plugins/a.so", "../escape.txt"} << "";
    QTest::newRow("parent inside the path") << QJsonArray{"plugins/../../escape.txt"} << "";
    QTest::newRow("absolute") << QJsonArray{QDir::tempPath() + "/escape.txt"} << "";
    QTest::newRow("backslash") << QJsonArray{"plugins\\a.so"} << "";
    // Complete files beside the broken one: whichever order they come in,
    // none of them may reach the program folder.
    QTest::newRow("missing file") << QJsonArray{"plugins/a.so", "g/1.bin", "g/2.bin", "g3.bin", "nowhere.bin"} << "";
    QTest::newRow("truncated file") << QJsonArray{"plugins/a.so", "g/1.bin", "g/2.bin", "g3.bin", "cut.bin"}
                                    << "bin/cut.bin";
}

void tst_updateWidget::failuresLeaveTheProgramFolder()
{
    QFETCH(QJsonArray, paths);
    QFETCH(QString, truncated);

    publish({QJsonObject{{"version", "5.0.0"}}}, {{"5.0.0", paths}},
            {{"plugins/a.so", bigFile('n')}, {"g/1.bin", "1"}, {"g/2.bin", "2"}, {"g3.bin", "3"},
             {"cut.bin", bigFile('c')}});
    if (!truncated.isEmpty())
        m_service.post("/_test/updates/truncate", json(QJsonObject{{"file", truncated}, {"bytes", 1000}}));
    const auto before = snapshot(m_program->path());

    updateWidget window(nullptr, m_program->path());
    QSignalSpy ended(&window, &updateWidget::upDateEnd);
    QVERIFY(ended.wait(30000));
    // The failure branch ran: it leaves its text behind in the closed window.
    QCOMPARE(window.findChild<QLabel *>("label_left")->text(), QStringLiteral("更新超时，请重试!!!"));
    QVERIFY(!window.isVisible());
    QVERIFY(!window.isForced());
    QCOMPARE(snapshot(m_program->path()), before);
    // A "../escape.txt" would land in the program folder's parent.
    QVERIFY(!QFile::exists(QFileInfo(m_program->path()).dir().filePath("escape.txt")));
    QVERIFY(!QFile::exists(QDir::tempPath() + "/escape.txt"));
}

void tst_updateWidget::forcedUpdateHandsOverToTheInstaller()
{
    // The newest entry, 99.0.0, is forced, so the start-up takes the forced path in a child
    // process.
    publish({QJsonObject{{"version", "5.0.0"}, {"updateType", 0}}, QJsonObject{{"version", "99.0.0"}, {"updateType", 1}}},
            {}, {});
    QTemporaryDir records;
    const QString record = records.filePath("record.json");
    // The URL holds spaces, quotes, "$(…)" and ";". The record below must show it as one argument,
    // unchanged.
    const QString url = QStringLiteral("velalive://u/r/A B \"quoted\" $(true);x/p w");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELA_UPDATE_RECORD", record);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {kChildOption, url});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // forcedUpdateChild returns 3 if signIn comes back, so exit code 0 means the child ended
    // through the installer hand-over.
    QCOMPARE(child.exitCode(), 0);

    // The record may appear only after the child has exited, so this polls for it.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject seen = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(seen.value("arguments").toArray(), QJsonArray{url});
    // Canonical paths are compared so that links or relative forms of the same folder still match.
    QCOMPARE(QFileInfo(seen.value("workingDirectory").toString()).canonicalFilePath(),
             QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
}

void tst_updateWidget::installFailureTakesEverythingBack_data()
{
    QTest::addColumn<QString>("failing");

    // Eleven good files come first; the twelfth cannot be put in place.
    QTest::newRow("a listed file is a folder here") << "zz/target.bin";
    QTest::newRow("a folder on the way is a file") << "zz/deeper/x.bin";
    QTest::newRow("a target on another file system") << "zz/x.bin";
}

void tst_updateWidget::installFailureTakesEverythingBack()
{
    QFETCH(QString, failing);

    QScopedPointer<QTemporaryDir> elsewhere;
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // Each row prepares its own obstacle: a folder where the file goes, a file where a folder is
    // needed, or zz as a link to another file system.
    if (tag.startsWith(QLatin1String("a listed file"))) {
        QVERIFY(writeFile(m_program->filePath("zz/target.bin/inside.txt"), "inside"));
    } else if (tag.startsWith(QLatin1String("a folder on the way"))) {
        QVERIFY(writeFile(m_program->filePath("zz/deeper"), "a file"));
    } else {
        // Renaming across file systems fails, and only once the move has begun.
        elsewhere.reset(new QTemporaryDir(QStringLiteral("/dev/shm/vela-update-XXXXXX")));
        // Without a separate device at /dev/shm the cross-file-system case cannot happen, so the
        // row is skipped.
        if (!elsewhere->isValid() || QStorageInfo(elsewhere->path()).device() == QStorageInfo(m_program->path()).device())
            QSKIP("no second file system at /dev/shm");
        QVERIFY(writeFile(elsewhere->filePath("old.bin"), "old"));
        QVERIFY(QFile::link(elsewhere->path(), m_program->filePath("zz")));
    }

    QJsonArray paths{"plugins/a.so", failing};
    QMap<QString, QByteArray> files{{"plugins/a.so", "new a"}, {failing, "failing"}};
    for (int i = 1; i <= 10; ++i) {
        // Zero-padding gives f01 to f10, which sort before plugins/a.so and every zz/ path, so the
        // failing file is the last one put in place.
        const QString name = QStringLiteral("f%1/new.bin").arg(i, 2, 10, QLatin1Char('0'));
        paths.append(name);
        files.insert(name, name.toUtf8());
    }
    publish({QJsonObject{{"version", "5.0.0"}}}, {{"5.0.0", paths}}, files);
    const auto before = snapshot(m_program->path());
    // The folder on the other file system is snapshotted too, so old.bin and everything beside it
    // must survive the rollback.
    const auto beforeElsewhere = elsewhere ? snapshot(elsewhere->path()) : QMap<QString, QByteArray>();

    updateWidget window(nullptr, m_program->path());
    QSignalSpy ended(&window, &updateWidget::upDateEnd);
    QVERIFY(ended.wait(30000));
    QCOMPARE(window.findChild<QLabel *>("label_left")->text(), QStringLiteral("更新超时，请重试!!!"));
    // Even plugins/a.so must read "old a" again after the failure.
    QCOMPARE(snapshot(m_program->path()), before);
    if (elsewhere)
        QCOMPARE(snapshot(elsewhere->path()), beforeElsewhere);
}

void tst_updateWidget::closingTheWindowStopsTheDownload()
{
    HttpTestServer server;
    QVERIFY(server.start());
    // No updateType, so the update is optional and the window is shown.
    server.setReply("/packages/update.json", 200, R"({"updateList":[{"version":"5.0.0"}]})");
    server.setReply("/packages/version/5.0.0.json", 200, R"({"value":["a.bin","b.bin"]})");
    HttpTestServer::Reply slow;
    slow.body = "a";
    slow.contentType = "application/octet-stream";
    // a.bin is held back 1.5 s so the click lands while it is downloading.
    slow.delayMs = 1500;
    server.setReply("/packages/bin/a.bin", slow);
    server.setReply("/packages/bin/b.bin", 200, "b");
    qputenv("VELALIVE_UPDATE_URL", server.url().toString().toUtf8());
    const auto before = snapshot(m_program->path());

    updateWidget window(nullptr, m_program->path());
    QSignalSpy ended(&window, &updateWidget::upDateEnd);
    const auto requested = [&server](const QByteArray &path) {
        for (const HttpTestServer::Request &request : server.requests()) {
            if (request.path == path)
                return true;
        }
        return false;
    };
    // Waits until the window shows and a.bin has been requested.
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible() && requested("/packages/bin/a.bin"), 20000);
    QTest::mouseClick(window.findChild<QPushButton *>("pushButton"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QVERIFY(ended.wait(20000));
    // The file on its way arrives; nothing after it is asked for.
    QTest::qWait(300);
    // b.bin, which comes after a.bin, must never be requested.
    QVERIFY(!requested("/packages/bin/b.bin"));
    QCOMPARE(snapshot(m_program->path()), before);
    // Points the variable back at the local service for the tests that follow, since initTestCase
    // sets it only once.
    qputenv("VELALIVE_UPDATE_URL", m_service.url().toString().toUtf8());
}

// The forced-update child: the start-up as the program runs it, with the
// launch URL as its one argument, from this program's folder (where the
// installer stand-in lives). It must end through the installer hand-over.
static int forcedUpdateChild(int argc, char *argv[])
{
    // Startup receives only the program path and the URL, without the child option, and this
    // program's path as the application path.
    QApplication app(argc, argv);
    const Startup startup({QByteArray(argv[0]), QByteArray(argv[2])}, QCoreApplication::applicationFilePath());
    int exitCode = 0;
    startup.signIn(&exitCode);
    // Reaching this line means signIn returned, and the parent treats 3 as a failure.
    return 3;
}

int main(int argc, char *argv[])
{
    // Any other argument list runs the test class.
    if (argc == 3 && qstrcmp(argv[1], kChildOption) == 0)
        return forcedUpdateChild(argc, argv);
    QApplication app(argc, argv);
    tst_updateWidget test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_updateWidget.moc"
