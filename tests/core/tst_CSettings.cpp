/*
 * Checks CSettings: how the data folder is located and created, which INI file the singleton
 * opens, writes going through to disk, defaults when no file exists, and the fallback when the
 * usual folder cannot be made. initTestCase sets up a TestDataDir, and the first test confirms the
 * app data location lies inside it. The order of the slots matters: the data folder must not exist
 * before dataFolderIsCreatedWithParents, and the singleton is first created in
 * documentModeUsesDocsystemIni, so roundTrip later writes to docsystem.ini.
 */
#include "CRoomInfo.h"
#include "CSettings.h"
#include "TestDataDir.h"

#include <QStandardPaths>
#include <QtTest>

class tst_CSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dataFolderIsCreatedWithParents();
    void documentModeUsesDocsystemIni();
    void roundTrip_data();
    void roundTrip();
    void defaultsWhenFileMissing_data();
    void defaultsWhenFileMissing();
    void unusableLocationFallsBackToUserFolder();

private:
    void settingsTable();
    // Holds the test data folder for the whole run; it is created once in initTestCase.
    QScopedPointer<TestDataDir> m_data;
};

void tst_CSettings::initTestCase()
{
    m_data.reset(new TestDataDir);
    QVERIFY(m_data->isValid());
}

void tst_CSettings::dataFolderIsCreatedWithParents()
{
    const QString location = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation).value(0);
    QVERIFY(location.startsWith(m_data->path()));
    // The folder must not exist yet, so the dataPath call below is what creates it with its
    // parents.
    QVERIFY(!QFileInfo::exists(location));

    const QString path = CSettings::dataPath();
    QCOMPARE(path, QDir::cleanPath(location));
    QVERIFY(QFileInfo(path).isDir());
    // The returned path carries no trailing slash, so callers append "/name".
    QVERIFY(!path.endsWith(QLatin1Char('/')));
}

void tst_CSettings::documentModeUsesDocsystemIni()
{
    // Template type 4 is a document layout.
    CRoomInfo::instance()->parseLoginResult(QStringLiteral(R"({"module":4})"));
    QVERIFY(CRoomInfo::instance()->isDocumentMode());
    CSettings *store = CSettings::instance();
    // Module 4 makes the room a document room before the first instance call, so the singleton
    // opens docsystem.ini in INI format.
    QCOMPARE(store->fileName(), CSettings::dataPath() + QStringLiteral("/docsystem.ini"));
    QCOMPARE(store->format(), QSettings::IniFormat);

    // The choice is made once.
    CRoomInfo::instance()->parseLoginResult(QStringLiteral(R"({"module":1})"));
    QVERIFY(!CRoomInfo::instance()->isDocumentMode());
    // The file is chosen when the singleton is created; later changes to the room's mode do not
    // reopen it.
    QCOMPARE(CSettings::instance(), store);
    QCOMPARE(store->fileName(), CSettings::dataPath() + QStringLiteral("/docsystem.ini"));
}

// Shared by roundTrip and defaultsWhenFileMissing: "value" is written and read back,
// "defaultValue" is returned when no file exists, and "compressed" is passed to both the write and
// the read.
void tst_CSettings::settingsTable()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<bool>("compressed");

    QTest::newRow("EncodeParam/Resolution") << "EncodeParam/Resolution" << QVariant("1280x720") << QVariant("") << false;
    QTest::newRow("EncodeParam/CustomResolution") << "EncodeParam/CustomResolution" << QVariant("1000x600") << QVariant("") << false;
    QTest::newRow("EncodeParam/Proportion") << "EncodeParam/Proportion" << QVariant("169") << QVariant("43") << false;
    QTest::newRow("EncodeParam/DesktopOpt") << "EncodeParam/DesktopOpt" << QVariant(true) << QVariant(false) << false;
    QTest::newRow("EncodeParam/VideoBitrate") << "EncodeParam/VideoBitrate" << QVariant(800) << QVariant(500) << false;
    QTest::newRow("EncodeParam/AudioSampleRate") << "EncodeParam/AudioSampleRate" << QVariant(48000) << QVariant(44100) << false;
    QTest::newRow("Record/Path") << "Record/Path" << QVariant(QStringLiteral("/home/u/录像 1/")) << QVariant("") << false;
    QTest::newRow("Record/Use") << "Record/Use" << QVariant(false) << QVariant(true) << false;
    QTest::newRow("Audio/MicIsEnable") << "Audio/MicIsEnable" << QVariant(false) << QVariant(true) << false;
    QTest::newRow("Audio/OSAudioCapture") << "Audio/OSAudioCapture" << QVariant(false) << QVariant(true) << false;
    QTest::newRow("Encoder/QP") << "Encoder/QP" << QVariant(28) << QVariant(33) << false;
    QTest::newRow("Document/PPT2Flash") << "Document/PPT2Flash" << QVariant(true) << QVariant(false) << false;
    // The second item holds a comma and quotes, to check that list encoding keeps separators and
    // quoting intact.
    QTest::newRow("compressed list") << "Document/Recent" << QVariant(QStringList{"a.ppt", "b, \"c\".pdf"})
                                     << QVariant(QStringList()) << true;
}

void tst_CSettings::roundTrip_data()
{
    settingsTable();
}

void tst_CSettings::roundTrip()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, compressed);

    CSettings::instance()->setValue(key, value, compressed);

    // Written through at once: a second store on the same file reads it.
    CSettings reader(CSettings::instance()->fileName());
    QVariant read = reader.value(key, QVariant(), compressed);
    // INI values come back as text, so the read value is converted to the written type before
    // comparing.
    QVERIFY(read.convert(value.userType()));
    QCOMPARE(read, value);

    QFile file(reader.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString group = key.section(QLatin1Char('/'), 0, 0);
    // The group is the part of the key before the first slash; for "Record/Path" the file must
    // contain "[Record]".
    QVERIFY(file.readAll().contains(QStringLiteral("[%1]").arg(group).toUtf8()));
}

void tst_CSettings::defaultsWhenFileMissing_data()
{
    settingsTable();
}

void tst_CSettings::defaultsWhenFileMissing()
{
    QFETCH(QString, key);
    QFETCH(QVariant, defaultValue);
    QFETCH(bool, compressed);

    const QString missing = m_data->filePath(QStringLiteral("absent/system.ini"));
    CSettings store(missing);
    QCOMPARE(store.value(key, defaultValue, compressed), defaultValue);
    // Reading with a default must not create the missing file or its folder.
    QVERIFY(!QFileInfo::exists(missing));
}

void tst_CSettings::unusableLocationFallsBackToUserFolder()
{
    // A file where the data folder's parent should be: it cannot be made.
    const QString home = m_data->filePath(QStringLiteral("blocked-home"));
    QVERIFY(QDir().mkpath(home));
    // A plain file named .qttest occupies the place the data folder's parent needs, so that folder
    // cannot be created.
    QVERIFY(m_data->writeFile(QStringLiteral("blocked-home/.qttest"), "not a folder"));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));

    const QString path = CSettings::dataPath();
    // HOME is restored right after the call, so later tests and the final check see the usual
    // location.
    qputenv("HOME", oldHome);

    // The fallback is a hidden folder directly under the user's home that is both created and
    // writable.
    QVERIFY(path.startsWith(home + QStringLiteral("/.")));
    QVERIFY(QFileInfo(path).isDir());
    QVERIFY(QFileInfo(path).isWritable());

    // Back to the usable location once it is usable again.
    QCOMPARE(CSettings::dataPath(),
             QDir::cleanPath(QStandardPaths::standardLocations(QStandardPaths::AppDataLocation).value(0)));
}

QTEST_GUILESS_MAIN(tst_CSettings)
#include "tst_CSettings.moc"
