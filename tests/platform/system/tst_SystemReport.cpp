/*
 * Checks the system report readers against os-release and cpuinfo files written to a temporary
 * folder, and against the running machine. The path-taking readers get files made by write; a
 * missing or empty file makes the string readers return the text "false" and the core counter
 * return false. thisMachine calls them without a path and checks only plausible ranges.
 */
#include "SystemReport.h"

#include <QtTest>
#include <QTemporaryDir>

class tst_SystemReport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Creates or truncates the named file in the shared temporary folder and returns its full
    // path; write errors are not checked.
    QString write(const QString& name, const QByteArray& text)
    {
        QFile file(m_dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return file.fileName();
    }

private slots:
    void osRelease_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("build");
        QTest::newRow("quoted pretty name, version id")
            << QByteArray("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\n")
            << "Debian GNU/Linux 12 (bookworm)" << "12";
        // BUILD_ID is preferred over VERSION_ID, and NAME is used when PRETTY_NAME is missing.
        QTest::newRow("build id wins, name when no pretty name")
            << QByteArray("NAME=Arch\nBUILD_ID=rolling\nVERSION_ID=1\n") << "Arch" << "rolling";
        // With no version or build line the build reads as the text false.
        QTest::newRow("single quotes") << QByteArray("PRETTY_NAME='Some OS'\n") << "Some OS" << "false";
        QTest::newRow("empty file") << QByteArray() << "false" << "false";
    }

    void osRelease()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, product);
        QFETCH(QString, build);
        const QString path = write(QStringLiteral("os-release"), text);
        QCOMPARE(systemProductName(path), product);
        QCOMPARE(systemCurrentBuild(path), build);
    }

    void missingFilesSayFalse()
    {
        const QString none = m_dir.filePath(QStringLiteral("absent"));
        QCOMPARE(systemProductName(none), QStringLiteral("false"));
        QCOMPARE(processorName(none), QStringLiteral("false"));
        int physical = -1, logical = -1;
        // On failure the counts are left as they were, still -1.
        QVERIFY(!processorCoreCounts(&physical, &logical, none));
        QCOMPARE(physical, -1);
    }

    void cpuInfo_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("physical");
        QTest::addColumn<int>("logical");
        // Two packages, two cores each, two threads per core.
        QByteArray smt;
        // Eight entries: physical id i/4 gives packages 0 and 1, core id i%2 gives cores 0 and 1
        // in each, so 4 distinct package and core pairs over 8 processors.
        for (int i = 0; i < 8; ++i)
            smt += QStringLiteral("processor\t: %1\nmodel name\t: Test CPU @ 3.0GHz\nphysical id\t: %2\ncore id\t\t: %3\n\n")
                       .arg(i).arg(i / 4).arg(i % 2).toUtf8();
        QTest::newRow("two packages with threads") << smt << "Test CPU @ 3.0GHz" << 4 << 8;
        // Without physical or core id lines each processor counts as one physical core; the name
        // comes from the Hardware line.
        QTest::newRow("no topology lines")
            << QByteArray("processor : 0\nHardware : Board X\n\nprocessor : 1\n\n") << "Board X" << 2 << 2;
    }

    void cpuInfo()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(int, physical);
        QFETCH(int, logical);
        const QString path = write(QStringLiteral("cpuinfo"), text);
        QCOMPARE(processorName(path), name);
        int gotPhysical = 0, gotLogical = 0;
        QVERIFY(processorCoreCounts(&gotPhysical, &gotLogical, path));
        QCOMPARE(gotPhysical, physical);
        QCOMPARE(gotLogical, logical);
    }

    void thisMachine()
    {
        int physical = 0, logical = 0;
        QVERIFY(processorCoreCounts(&physical, &logical));
        // Only bounds: at least one physical core and no more physical than logical.
        QVERIFY(physical >= 1 && physical <= logical);
        // A loose lower bound of 64 MiB.
        QVERIFY(physicalMemoryBytes() > 64LL * 1024 * 1024);
    }
};

QTEST_GUILESS_MAIN(tst_SystemReport)
#include "tst_SystemReport.moc"
