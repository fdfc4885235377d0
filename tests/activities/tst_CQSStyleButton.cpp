/*
 * Checks that CQSStyleButton picks its icon from the pointer and enabled state it is given. Enter
 * and Leave events are sent straight to the button, and setButtonEnabled changes its state.
 * shown() identifies the displayed image by rendering the button's icon and each candidate
 * resource at 12x12 and comparing their pixels. imagesExist checks that all six resources load at
 * that size, which the comparison relies on. The other two cases walk through the state changes,
 * and check that icon paths set later appear only at the next change.
 */
#include "CQSStyleButton.h"

#include <QIcon>
#include <QImage>
#include <QtTest>

// The icon button of the questionnaire tool: its image follows the pointer
// and the enabled state it is given.
class tst_CQSStyleButton : public QObject
{
    Q_OBJECT

private slots:
    void imagesExist_data();
    void imagesExist();
    void followsPointerAndState();
    void newPathsShowAtTheNextChange();
};

namespace {

const QString kAddNormal = QStringLiteral(":/Resources/questionnaire_survey/add_nor.png");
const QString kAddHover = QStringLiteral(":/Resources/questionnaire_survey/add_hov.png");
const QString kAddDisabled = QStringLiteral(":/Resources/questionnaire_survey/add_disabled.png");
const QString kDeleteNormal = QStringLiteral(":/Resources/questionnaire_survey/delete_nor.png");
const QString kDeleteHover = QStringLiteral(":/Resources/questionnaire_survey/delete_hov.png");
const QString kDeleteDisabled = QStringLiteral(":/Resources/questionnaire_survey/delete_ban.png");

QImage imageOf(const QIcon &icon)
{
    // Both sides are converted to ARGB32, so equality compares pixels and not whatever format the
    // icon engine produced; 12x12 is the size imagesExist requires of every resource.
    return icon.pixmap(QSize(12, 12)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Which of the given image files the button shows; empty for none of them.
QString shown(const QAbstractButton &button, const QStringList &paths)
{
    const QImage current = imageOf(button.icon());
    for (const QString &path : paths) {
        // The first match wins, so if two candidates had identical pixels the one earlier in the
        // list would be reported.
        if (imageOf(QIcon(path)) == current)
            return path;
    }
    // An empty result makes the calling QCOMPARE fail with an empty actual value rather than a
    // wrong path.
    return QString();
}

void enter(QWidget &widget)
{
    QEvent event(QEvent::Enter);
    // sendEvent delivers synchronously, so the icon has already changed when the next comparison
    // runs, with no real pointer involved.
    QCoreApplication::sendEvent(&widget, &event);
}

void leave(QWidget &widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace

void tst_CQSStyleButton::imagesExist_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : {kAddNormal, kAddHover, kAddDisabled, kDeleteNormal, kDeleteHover, kDeleteDisabled})
        QTest::newRow(qPrintable(path)) << path;
}

void tst_CQSStyleButton::imagesExist()
{
    QFETCH(QString, path);
    const QImage image(path);
    QVERIFY(!image.isNull());
    // Any other size would make the pixel comparison in shown() fail even for the right image.
    QCOMPARE(image.size(), QSize(12, 12));
}

void tst_CQSStyleButton::followsPointerAndState()
{
    const QStringList all = {kAddNormal, kAddHover, kAddDisabled};
    CQSStyleButton button;
    QCOMPARE(shown(button, all), kAddNormal);

    enter(button);
    QCOMPARE(shown(button, all), kAddHover);
    leave(button);
    QCOMPARE(shown(button, all), kAddNormal);

    // Disabled while the pointer is over it: the disabled image at once, and
    // neither leaving nor entering again brings another one.
    enter(button);
    button.setButtonEnabled(false);
    QVERIFY(!button.isEnabled());
    QCOMPARE(shown(button, all), kAddDisabled);
    leave(button);
    QCOMPARE(shown(button, all), kAddDisabled);
    enter(button);
    QCOMPARE(shown(button, all), kAddDisabled);

    // Enabled again with the pointer still over it: the normal image.
    button.setButtonEnabled(true);
    QVERIFY(button.isEnabled());
    // Re-enabling shows the normal image even with the pointer over the button; only a fresh Enter
    // brings the hover image back.
    QCOMPARE(shown(button, all), kAddNormal);
    enter(button);
    QCOMPARE(shown(button, all), kAddHover);
}

void tst_CQSStyleButton::newPathsShowAtTheNextChange()
{
    const QStringList all = {kAddNormal, kAddHover, kAddDisabled, kDeleteNormal, kDeleteHover, kDeleteDisabled};
    CQSStyleButton button;
    button.setNormalIcon(kDeleteNormal);
    button.setHoverIcon(kDeleteHover);
    button.setDisabledIcon(kDeleteDisabled);
    // Setting the three paths does not touch the current image, which is still the add image from
    // construction.
    QCOMPARE(shown(button, all), kAddNormal);

    enter(button);
    // The first state change after the setters is what brings in the new delete images.
    QCOMPARE(shown(button, all), kDeleteHover);
    leave(button);
    QCOMPARE(shown(button, all), kDeleteNormal);
    button.setButtonEnabled(false);
    QCOMPARE(shown(button, all), kDeleteDisabled);
}

QTEST_MAIN(tst_CQSStyleButton)
#include "tst_CQSStyleButton.moc"
