/*
 * Table-driven check of four path helpers on a URL, relative paths and a bare name. Each row gives
 * a path with its expected grandparent folder, parent folder, base name and file name, and names()
 * compares all four helpers against that row.
 */
#include "FilePathNames.h"

#include <QtTest>

class tst_FilePathNames : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
};

void tst_FilePathNames::names_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("grandParent");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("page URL") << "http://docs.example/p/a/b/3.jpg" << "a" << "b" << "3" << "3.jpg";
    QTest::newRow("dotted folders") << "a/b.c/d/e.png" << "b" << "d" << "e" << "e.png";
    QTest::newRow("relative") << "a/b/c.txt" << "a" << "b" << "c" << "c.txt";
    // Folder names also lose everything from their first dot, so doc.v2 gives doc, and the base
    // name stops at the first dot, so x.tar.gz gives x.
    QTest::newRow("several suffixes") << "/x/y/doc.v2/x.tar.gz" << "y" << "doc" << "x" << "x.tar.gz";
    QTest::newRow("bare name") << "x.tar.gz" << "" << "" << "x" << "x.tar.gz";
}

void tst_FilePathNames::names()
{
    QFETCH(QString, path);
    QTEST(fileGrandParentName(path), "grandParent");
    QTEST(fileParentName(path), "parent");
    QTEST(fileBaseNameOf(path), "baseName");
    QTEST(fileNameOf(path), "fileName");
}

QTEST_GUILESS_MAIN(tst_FilePathNames)
#include "tst_FilePathNames.moc"
