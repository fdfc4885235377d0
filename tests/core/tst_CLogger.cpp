/*
 * Checks CLogger, which writes timestamped lines of the form date, time, [TAG], text into one .txt
 * file per channel, each in its own folder under the data path's log folder. A single TestDataDir
 * and a single logger instance last for the whole run, so the files fill up from test to test in
 * declaration order. Checks therefore find their own lines by unique text, or by reading past an
 * earlier size. Besides the file layout, the tests cover which levels and channels are written,
 * how secrets are masked, whole lines under concurrent writers, and the capture of Qt's debug
 * output.
 */
#include "CLogger.h"
#include "CSettings.h"
#include "TestDataDir.h"

#include <QRegularExpression>
#include <QThread>
#include <QtTest>

class tst_CLogger : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void oneFolderAndOneFilePerChannel();
    void write_data();
    void write();
    void helpersWriteTheirChannels();
    void maskSecrets_data();
    void maskSecrets();
    void concurrentLinesStayWhole();
    void debugOutputKeepsToItsLog();

private:
    QString channelFile(int channel) const;
    QByteArray channelText(int channel) const;
    // Created and checked in initTestCase before CLogger::instance() is first called, and kept
    // until the run ends.
    QScopedPointer<TestDataDir> m_data;
};

namespace {

// The first capture is the bracketed upper-case tag and the second is the logged text, after a
// timestamp with milliseconds.
const QRegularExpression kLine(
    QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} (\\[[A-Z]+\\]) (.*)$"));

} // namespace

void tst_CLogger::initTestCase()
{
    m_data.reset(new TestDataDir);
    QVERIFY(m_data->isValid());
    CLogger::instance();
}

// The result is empty when the folder holds no file or more than one, so a second file in a
// channel fails every check that reads it.
QString tst_CLogger::channelFile(int channel) const
{
    const QDir folder(CSettings::dataPath() + QStringLiteral("/log/") + CLogger::channelName(channel));
    const QStringList files = folder.entryList(QDir::Files);
    return files.size() == 1 ? folder.filePath(files.first()) : QString();
}

QByteArray tst_CLogger::channelText(int channel) const
{
    QFile file(channelFile(channel));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Channels 0 to 6 map to these names by index, and there are exactly seven folders. The ReportData
// check relies on this test running before write, whose emergency row later puts a line into
// channel 3.
void tst_CLogger::oneFolderAndOneFilePerChannel()
{
    const QStringList names{"docDebug", "socketIODebug", "RtmpURLDEBUG", "ReportData",
                            "settingDEBUG", "mevozDEBUG", "recordDebug"};
    const QRegularExpression fileName(QStringLiteral("^\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.txt$"));
    for (int channel = 0; channel < names.size(); ++channel) {
        QCOMPARE(CLogger::channelName(channel), names.at(channel));
        const QString path = channelFile(channel);
        QVERIFY2(!path.isEmpty(), qPrintable(names.at(channel)));
        QVERIFY(fileName.match(QFileInfo(path).fileName()).hasMatch());
    }
    QCOMPARE(QDir(CSettings::dataPath() + QStringLiteral("/log")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
             names.size());
    // Nothing writes to ReportData.
    QCOMPARE(QFileInfo(channelFile(CLogger::ReportData)).size(), 0);
}

// Levels 0 to 700 in steps of 100 map to the tags EMERG to DEBUG. Any level between these steps or
// beyond them, and any channel outside 0 to 6, writes nothing anywhere.
void tst_CLogger::write_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("tag"); // empty: nothing written

    QTest::newRow("debug") << 700 << 0 << "[DEBUG]";
    QTest::newRow("emergency to ReportData") << 0 << 3 << "[EMERG]";
    QTest::newRow("alert") << 100 << 1 << "[ALERT]";
    QTest::newRow("critical") << 200 << 2 << "[CRIT]";
    QTest::newRow("error") << 300 << 6 << "[ERROR]";
    QTest::newRow("warning") << 400 << 4 << "[WARN]";
    QTest::newRow("notice") << 500 << 5 << "[NOTICE]";
    QTest::newRow("info") << 600 << 0 << "[INFO]";
    QTest::newRow("level 800") << 800 << 0 << "";
    QTest::newRow("level 701") << 701 << 1 << "";
    QTest::newRow("level 250") << 250 << 2 << "";
    QTest::newRow("level 50") << 50 << 2 << "";
    QTest::newRow("channel 7") << 700 << 7 << "";
    QTest::newRow("channel -1") << 700 << -1 << "";
}

// The data tag makes each text unique. Every channel file is scanned: the line must appear only in
// the target channel, and only when a tag is expected. Files also must not start with a UTF-8
// byte-order mark and must end in a newline.
void tst_CLogger::write()
{
    QFETCH(int, level);
    QFETCH(int, channel);
    QFETCH(QString, tag);

    const QString text = QStringLiteral("line %1 end").arg(QString::fromLatin1(QTest::currentDataTag()));
    CLogger::instance()->write(level, text, channel);

    for (int c = 0; c < CLogger::ChannelCount; ++c) {
        const QByteArray content = channelText(c);
        QVERIFY(!content.startsWith("\xEF\xBB\xBF"));
        const QList<QByteArray> lines = content.split('\n');
        QVERIFY(content.isEmpty() || content.endsWith('\n'));
        bool found = false;
        for (const QByteArray &line : lines) {
            if (!line.endsWith(text.toLocal8Bit()))
                continue;
            found = true;
            const QRegularExpressionMatch match = kLine.match(QString::fromLocal8Bit(line));
            QVERIFY2(match.hasMatch(), line.constData());
            QCOMPARE(match.captured(1), tag);
            QCOMPARE(match.captured(2), text);
        }
        QCOMPARE(found, !tag.isEmpty() && c == channel);
    }
}

void tst_CLogger::helpersWriteTheirChannels()
{
    CLogger::settingLog(QStringLiteral("setting line"));
    CLogger::rtmpUrlLog(QStringLiteral("rtmp line"));
    QVERIFY(channelText(CLogger::SettingDebug).contains("[DEBUG] setting line\n"));
    QVERIFY(channelText(CLogger::RtmpUrlDebug).contains("[DEBUG] rtmp line\n"));
}

// The values of session, password, token and pwd keys are replaced with *** in query strings, form
// bodies and JSON, whatever the key's case. The U+017F key matches because it case-folds to s.
// Long text with the key at its very end is handled, and keys that merely look alike, such as
// tokens left, stay untouched.
void tst_CLogger::maskSecrets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");

    QTest::newRow("query") << "GET http://h/api?roomid=r1&sessionid=Ab12-x&userid=u"
                           << "GET http://h/api?roomid=r1&sessionid=***&userid=u";
    QTest::newRow("form body") << "name=a&password=p%40ss&token=T0K"
                               << "name=a&password=***&token=***";
    QTest::newRow("JSON") << R"({"user":{"id":"7","sessionId":"S-1","name":"n"},"token":"abc","pwd": "x"})"
                          << R"({"user":{"id":"7","sessionId":"***","name":"n"},"token":"***","pwd": "***"})";
    QTest::newRow("access token, case") << "accessToken=zz;SESSION_ID=yy"
                                        << "accessToken=***;SESSION_ID=***";
    QTest::newRow("key at the very end") << QString(QLatin1Char('x')).repeated(5000) + QStringLiteral("&pwd=q")
                                         << QString(QLatin1Char('x')).repeated(5000) + QStringLiteral("&pwd=***");
    QTest::newRow("chinese around, a key folded from Unicode")
        << QString::fromUtf16(u"课件 \u017Fessionid=a1 测试") << QString::fromUtf16(u"课件 \u017Fessionid=*** 测试");
    QTest::newRow("nothing secret") << "receive-3:{\"userCount\":4,\"tokens left\":2}"
                                    << "receive-3:{\"userCount\":4,\"tokens left\":2}";
}

// Masking also runs on write, so the masked form is what lands in the file.
void tst_CLogger::maskSecrets()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(CLogger::maskSecrets(text), masked);

    CLogger::instance()->write(700, text, CLogger::SocketIODebug);
    const QByteArray content = channelText(CLogger::SocketIODebug);
    QVERIFY(content.contains(" [DEBUG] " + masked.toLocal8Bit() + '\n'));
}

// Two threads write 300 lines each, and every line repeats the same name and number 20 times. The
// back-references in whole reject any line whose parts came from different writes. mid(before)
// reads only bytes added since the start, so 600 lines plus the empty piece after the final
// newline are expected.
void tst_CLogger::concurrentLinesStayWhole()
{
    const int perThread = 300;
    const int before = channelText(CLogger::MevozDebug).size();
    auto writer = [](const QString &name) {
        return QThread::create([name] {
            for (int i = 0; i < perThread; ++i)
                CLogger::instance()->write(700, QStringLiteral("%1 %2 ").arg(name).arg(i).repeated(20),
                                           CLogger::MevozDebug);
        });
    };
    QScopedPointer<QThread> a(writer(QStringLiteral("alpha")));
    QScopedPointer<QThread> b(writer(QStringLiteral("beta")));
    a->start();
    b->start();
    QVERIFY(a->wait(60000));
    QVERIFY(b->wait(60000));

    const QList<QByteArray> lines = channelText(CLogger::MevozDebug).mid(before).split('\n');
    QCOMPARE(lines.size(), 2 * perThread + 1);
    QVERIFY(lines.last().isEmpty());
    const QRegularExpression whole(QStringLiteral("^(alpha|beta) (\\d+) (\\1 \\2 ){19}$"));
    for (int i = 0; i < lines.size() - 1; ++i) {
        const QRegularExpressionMatch match = kLine.match(QString::fromLocal8Bit(lines.at(i)));
        QVERIFY(match.hasMatch());
        QVERIFY2(whole.match(match.captured(2)).hasMatch(), lines.at(i).constData());
    }
}

namespace {

// Because terminal is installed before captureDebugOutput, it holds the place of the terminal
// handler, and this list shows what gets passed on to it.
QStringList g_terminal;

void terminal(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_terminal << text;
}

} // namespace

// Debug and info lines go to the log alone; warnings reach the terminal too.
void tst_CLogger::debugOutputKeepsToItsLog()
{
    const QtMessageHandler before = qInstallMessageHandler(terminal);
    CLogger::captureDebugOutput();
    // The second call must not chain a second time. The warning reaches the terminal once, and
    // each line is logged once.
    CLogger::captureDebugOutput();
    qDebug() << "socketIOReceive" << "room_context sessionid=abc";
    qInfo() << "an info line";
    qWarning() << "a warning line";
    qInstallMessageHandler(before);

    QCOMPARE(g_terminal, QStringList{QStringLiteral("a warning line")});
    const QDir folder(CSettings::dataPath() + QStringLiteral("/log/debugOutput"));
    const QStringList files = folder.entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile file(folder.filePath(files.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Four pieces are expected: three lines and the empty piece after the last newline. qDebug
    // joins its parts with spaces, and the session id is masked there too.
    QCOMPARE(lines.size(), 4);
    const QStringList expected{QStringLiteral("[DEBUG] socketIOReceive room_context sessionid=***"),
                               QStringLiteral("[INFO] an info line"), QStringLiteral("[WARN] a warning line")};
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(lines.at(i).endsWith(expected.at(i).toUtf8()), lines.at(i).constData());
}

// No GUI is needed, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_CLogger)
#include "tst_CLogger.moc"
