// Label: widget
#include <QImage>
#include <QtTest>

// Every picture that the main window, its title strip, the layouts and the
// widgets they place name in their forms, style sheets and code.
class tst_MainWindowResources : public QObject
{
    Q_OBJECT

private slots:
    void image_data();
    void image();
};

// Adds one row per resource path, named by the path, with the exact pixel size expected for its
// group of buttons or icons.
void tst_MainWindowResources::image_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    // Every title-strip button image is expected to be 38 by 30 pixels.
    const QSize titleButton(38, 30);
    const char* const titleButtons[] = {
        ":/newMac/Resources/newMac/testSpeedBtnLittle.png",
        ":/newMac/Resources/newMac/testSpeedBtnLittle_hover.png",
        ":/newMac/Resources/newMac/testSpeedBtnLittle_disable.png",
        ":/mini/Resources/mini/mini_s_normal.png",
        ":/mini/Resources/mini/mini_s_hover.png",
        ":/mini/Resources/mini/mini_b_normal.png",
        ":/mini/Resources/mini/mini_b_hover.png",
        ":/res/Resources/login/settings.png",
        ":/newMac/settings_hover",
        ":/res/Resources/weblayout/web_nor.png",
        ":/res/Resources/weblayout/web_hov.png",
        ":/min",
        ":/newMac/min_hover",
        ":/max",
        ":/newMac/max",
        ":/newMac/max_hover",
        ":/newMac/restore",
        ":/newMac/restore_hover",
        ":/close",
        ":/close_hover",
    };
    for (const char* path : titleButtons)
        QTest::newRow(path) << QString::fromLatin1(path) << titleButton;

    // The collapse and expand buttons for the side panels are 14 by 46 pixels.
    const QSize collapseButton(14, 46);
    const char* const collapseButtons[] = {
        ":/mini/Resources/mini/left_normal_shousuo.png",
        ":/mini/Resources/mini/left_hover_shousuo.png",
        ":/mini/Resources/mini/left_normal_fangfa.png",
        ":/mini/Resources/mini/left_hover_fangda.png",
        ":/mini/Resources/mini/right_normal_shousuo.png",
        ":/mini/Resources/mini/right_hover_shousuo.png",
        ":/mini/Resources/mini/right_normal_fangda.png",
        ":/mini/Resources/mini/right_hover_fangda.png",
    };
    for (const char* path : collapseButtons)
        QTest::newRow(path) << QString::fromLatin1(path) << collapseButton;

    const QSize liveIcon(24, 24);
    const char* const liveIcons[] = {
        ":/res/streamIcon",
        ":/res/streamStartIcon_hover",
        ":/res/streamStopIcon",
        ":/res/streamStopIcon_hover",
    };
    for (const char* path : liveIcons)
        QTest::newRow(path) << QString::fromLatin1(path) << liveIcon;

    // The vote button images are 50 by 60 pixels.
    const QSize voteButton(50, 60);
    const char* const voteButtons[] = {
        ":/res/Resources/newMac/voteBtn_normal.png",
        ":/res/Resources/newMac/voteBtn_hover.png",
        ":/res/Resources/newMac/voteBtn_disabled.png",
    };
    for (const char* path : voteButtons)
        QTest::newRow(path) << QString::fromLatin1(path) << voteButton;
}

void tst_MainWindowResources::image()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // Loads the image from the Qt resource system. An unknown path gives a null image, and the
    // failure message names that path.
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    // The size must match exactly, so a scaled image fails just as a missing one does.
    QCOMPARE(image.size(), size);
}

QTEST_MAIN(tst_MainWindowResources)
#include "tst_MainWindowResources.moc"
