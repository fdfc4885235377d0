// Label: widget
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QTranslator>
#include <QtTest>

// What the start-up, login and update windows load from the resources.
class tst_ShellResources : public QObject
{
    Q_OBJECT

private slots:
    void image_data();
    void image();
    void loadingAnimation();
    void toolkitTranslation();
};

// Each row gives a resource path and the pixel size the windows are laid out for; two rows for the
// head and password icons check the same image under two resource prefixes.
void tst_ShellResources::image_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    // The band and the English band must match in size, because they take the same place in the
    // login window.
    const QSize band(395, 80);
    const QSize close(25, 25);
    const QSize icon(22, 22);
    QTest::newRow("band") << ":/longin/LoginBac" << band;
    QTest::newRow("band, English") << ":/longinResources/login/background-en.png" << band;
    QTest::newRow("close") << ":/longin/closeBtn" << close;
    QTest::newRow("close, hover") << ":/longin/closeBnt_hover" << close;
    QTest::newRow("head") << ":/runoveladoc/Resources/runoveladoc/loginhead.png" << icon;
    QTest::newRow("head, label") << ":/runoveladocResources/runoveladoc/loginhead.png" << icon;
    QTest::newRow("password") << ":/runoveladoc/Resources/runoveladoc/loginpwd.png" << icon;
    QTest::newRow("password, label") << ":/runoveladocResources/runoveladoc/loginpwd.png" << icon;
    QTest::newRow("update panel") << ":/images/aaa.jpg" << QSize(416, 249);
    QTest::newRow("update close") << ":/images/closeBtn.png" << close;
    QTest::newRow("update close, hover") << ":/images/closeBtn_hover.png" << close;
}

void tst_ShellResources::image()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // A null image means the resource is missing or cannot be decoded.
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
}

void tst_ShellResources::loadingAnimation()
{
    // The animation must have 12 frames; each one is then decoded and checked to be 32 by 32
    // pixels.
    QMovie movie(QStringLiteral(":/longin/Resources/login/loading.gif"));
    QVERIFY(movie.isValid());
    QCOMPARE(movie.frameCount(), 12);

    // A separate reader is used because each read() call advances to the next frame, so the loop
    // visits the frames in order.
    QImageReader reader(movie.fileName());
    for (int frame = 0; frame < 12; ++frame) {
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(QString::number(frame)));
        QCOMPARE(image.size(), QSize(32, 32));
    }
}

void tst_ShellResources::toolkitTranslation()
{
    QTranslator translator;
    // Loading from ":/" reads the compiled-in catalogue, and a non-empty translator shows it
    // actually holds translations.
    QVERIFY(translator.load(QStringLiteral(":/qt_zh_CN.qm")));
    QVERIFY(!translator.isEmpty());
}

QTEST_MAIN(tst_ShellResources)
#include "tst_ShellResources.moc"
