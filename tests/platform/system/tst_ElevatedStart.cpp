// Label: unit
#include "ElevatedStart.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// Starts the installer stand-in from the program folder, which records the
// arguments it was given.
class tst_ElevatedStart : public QObject
{
    Q_OBJECT

private slots:
    void parameterArrivesAsOneArgument_data();
    void parameterArrivesAsOneArgument();
    void missingProgramIsNotStarted();
};

void tst_ElevatedStart::parameterArrivesAsOneArgument_data()
{
    QTest::addColumn<QString>("parameter");

    // The text must arrive exactly as written, with its escape sequence not decoded on the way.
    QTest::newRow("launch URL") << "velalive://teacher01/demo-room/Demo%2520Teacher/demo";
    QTest::newRow("blanks and quotes") << "velalive://u/r/A B \"C\" 'D'/p w";
    // If a shell read the argument, the command substitution would create the file x in the
    // working folder, which the test checks is absent.
    QTest::newRow("shell characters") << "velalive://u/r/$(touch x);`id`|&>/p";
    // An empty parameter must still arrive as one empty argument, not be dropped.
    QTest::newRow("empty") << "";
}

void tst_ElevatedStart::parameterArrivesAsOneArgument()
{
    QFETCH(QString, parameter);

    QTemporaryDir records;
    const QString record = records.filePath("record.json");
    // The test expects the record at the path it puts in this environment variable, one temporary
    // folder per row.
    qputenv("VELA_UPDATE_RECORD", record.toUtf8());
    const QString program = QCoreApplication::applicationDirPath() + "/update.exe";
    QVERIFY2(QFile::exists(program), "the installer stand-in is built beside the program");

    QVERIFY(runElevated(program, records.path(), parameter));
    // Polled for up to 20 seconds, since the started program may write its record after
    // runElevated returns.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject seen = QJsonDocument::fromJson(file.readAll()).object();
    // Exactly one argument equal to the parameter; splitting on blanks or quotes would give more.
    QCOMPARE(seen.value("arguments").toArray(), QJsonArray{parameter});
    // Canonical paths compare equal even when the temporary folder's path goes through symbolic
    // links.
    QCOMPARE(QFileInfo(seen.value("workingDirectory").toString()).canonicalFilePath(),
             QFileInfo(records.path()).canonicalFilePath());
    QVERIFY(!QFile::exists(records.filePath("x")));
}

void tst_ElevatedStart::missingProgramIsNotStarted()
{
    QTemporaryDir folder;
    // A path to a file absent from a fresh empty folder must give false.
    QVERIFY(!runElevated(folder.filePath("update.exe"), folder.path(), "velalive://u/r"));
}

QTEST_GUILESS_MAIN(tst_ElevatedStart)
#include "tst_ElevatedStart.moc"
