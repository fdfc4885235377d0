// Label: widget
#include <QImage>
#include <QtTest>

class tst_KitResources : public QObject
{
    Q_OBJECT

private slots:
    void image_data();
    void image();
};

void tst_KitResources::image_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    // Shared expected sizes: the eye toggles, the page-turn arrows (the same 36 x 140 the
    // turn-page buttons get) and the close glyphs.
    const QSize eye(18, 18);
    const QSize page(36, 140);
    const QSize close(38, 30);
    QTest::newRow("shadow") << ":/Resources/windowShadow.png" << QSize(210, 143);
    QTest::newRow("spinner") << ":/Resources/waitingSpinner.png" << QSize(192, 64);
    QTest::newRow("close") << ":/close" << close;
    QTest::newRow("close, normal") << ":/close_hover" << close;
    QTest::newRow("program icon") << ":/res/Resources/VelaLive.ico" << QSize(32, 32);
    // Four variants per icon; each name is both the row tag and the file name.
    for (const char *name : {"visControl", "visControl_hover", "visControlunCheck", "visControlunCheck_hover"})
        QTest::newRow(name) << QStringLiteral(":/newMac/Resources/newMac/%1.png").arg(QLatin1String(name)) << eye;
    for (const char *name : {"leftpage_nor", "leftpage_hov", "rightpage_nor", "rightpage_hov"})
        QTest::newRow(name) << QStringLiteral(":/res/Resources/newMac/%1.png").arg(QLatin1String(name)) << page;
}

void tst_KitResources::image()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    // A missing or unreadable resource gives a null image, and the path is printed on failure.
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
}

QTEST_MAIN(tst_KitResources)
#include "tst_KitResources.moc"
