#include "CQSWaitingDialog.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtTest>

// The waiting overlay: its delayed appearance, the frame animation, the
// centring on its anchor and the hiding by a mouse press.
class tst_CQSWaitingDialog : public QObject
{
    Q_OBJECT

private slots:
    void framesExist();
    void hideBeforeTheDelayKeepsItHidden();
    void showsCentredWithItsText_data();
    void showsCentredWithItsText();
    void framesRunOneToNineAndAgain();
    void mousePressHidesAndNextShowWorks();
    void paintsADarkRoundedBox();
};

namespace {

QString framePath(int frame)
{
    return QStringLiteral(":/Resources/questionnaire_survey/loading/loading_%1.png").arg(frame);
}

QImage normalized(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The animation frame the overlay's icon shows, 0 when none of the nine.
int shownFrame(const CQSWaitingDialog &dialog)
{
    const QLabel *icon = dialog.findChild<QLabel *>(QStringLiteral("icon"));
    if (!icon)
        return 0;
    const QImage current = normalized(icon->pixmap(Qt::ReturnByValue).toImage());
    for (int frame = 1; frame <= 9; ++frame) {
        // Read the same way as the label's own pixmap, so the pixels compare.
        if (normalized(QPixmap(framePath(frame)).toImage()) == current)
            return frame;
    }
    return 0;
}

QTimer *frameTimer(const CQSWaitingDialog &dialog)
{
    return dialog.findChild<QTimer *>();
}

bool centredOn(const QWidget &box, const QWidget &anchor)
{
    return (box.geometry().center() - anchor.geometry().center()).manhattanLength() <= 1;
}

// Lets the event loop run until a timer started now, and so every shorter
// single-shot started before it, has fired.
void runPast(int ms)
{
    bool fired = false;
    QTimer::singleShot(ms, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
}

} // namespace

void tst_CQSWaitingDialog::framesExist()
{
    QList<QImage> frames;
    for (int frame = 1; frame <= 9; ++frame) {
        const QImage image(framePath(frame));
        QVERIFY2(!image.isNull(), qPrintable(framePath(frame)));
        QCOMPARE(image.size(), QSize(22, 22));
        QVERIFY(!frames.contains(normalized(image)));
        frames.append(normalized(image));
    }
}

void tst_CQSWaitingDialog::hideBeforeTheDelayKeepsItHidden()
{
    QWidget anchor;
    anchor.resize(400, 300);
    anchor.show();
    CQSWaitingDialog dialog(&anchor);

    dialog.showDialog(QStringLiteral("正在发布，请稍候..."), true);
    dialog.hideDialog();
    runPast(40);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!frameTimer(dialog));
}

void tst_CQSWaitingDialog::showsCentredWithItsText_data()
{
    QTest::addColumn<bool>("showIcon");
    QTest::addColumn<QRect>("anchorGeometry");
    QTest::newRow("icon, wide anchor") << true << QRect(100, 80, 602, 532);
    QTest::newRow("text alone, small anchor") << false << QRect(300, 200, 250, 120);
}

void tst_CQSWaitingDialog::showsCentredWithItsText()
{
    QFETCH(bool, showIcon);
    QFETCH(QRect, anchorGeometry);
    QWidget anchor;
    anchor.setGeometry(anchorGeometry);
    anchor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anchor));
    CQSWaitingDialog dialog(&anchor);

    const QString text = QStringLiteral("正在终止，请稍候...");
    dialog.showDialog(text, showIcon);
    // Text and first frame are set at once; the box itself comes later.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(), text);
    QCOMPARE(shownFrame(dialog), 1);

    QTRY_VERIFY(dialog.isVisible());
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("icon"))->isVisible(), showIcon);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->isVisible(), true);
    QVERIFY(frameTimer(dialog));
    QVERIFY(frameTimer(dialog)->isActive());
    QCOMPARE(frameTimer(dialog)->interval(), 111);
    QCOMPARE(dialog.height(), 48);
    QVERIFY(centredOn(dialog, anchor));

    // Shown again while up: centred again on where the anchor is now.
    anchor.move(anchor.pos() + QPoint(150, 60));
    QTRY_COMPARE(anchor.geometry().topLeft(), anchorGeometry.topLeft() + QPoint(150, 60));
    dialog.showDialog(text, showIcon);
    QTRY_VERIFY(centredOn(dialog, anchor));
    dialog.hideDialog();
}

void tst_CQSWaitingDialog::framesRunOneToNineAndAgain()
{
    CQSWaitingDialog dialog;
    dialog.showDialog(QStringLiteral("正在刷新，请稍候..."), true);
    QCOMPARE(shownFrame(dialog), 1);
    const QList<int> expected = {2, 3, 4, 5, 6, 7, 8, 9, 1, 2};
    for (int frame : expected) {
        QVERIFY(QMetaObject::invokeMethod(&dialog, "onTimeout"));
        QCOMPARE(shownFrame(dialog), frame);
    }

    // A new showing starts again from the first frame.
    dialog.showDialog(QStringLiteral("正在刷新，请稍候..."), true);
    QCOMPARE(shownFrame(dialog), 1);
    dialog.hideDialog();
}

void tst_CQSWaitingDialog::mousePressHidesAndNextShowWorks()
{
    QWidget anchor;
    anchor.resize(400, 300);
    anchor.show();
    CQSWaitingDialog dialog(&anchor);
    dialog.showDialog(QStringLiteral("正在发布，请稍候..."), true);
    QTRY_VERIFY(dialog.isVisible());
    QPointer<QTimer> firstTimer = frameTimer(dialog);
    QVERIFY(firstTimer);

    QTest::mouseClick(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!dialog.isVisible());
    QVERIFY(!firstTimer);
    QVERIFY(!frameTimer(dialog));

    // The owner hides it once its reply has come: nothing changes.
    dialog.hideDialog();
    QVERIFY(!dialog.isVisible());

    dialog.showDialog(QStringLiteral("正在终止，请稍候..."), true);
    QVERIFY(frameTimer(dialog));
    QTRY_VERIFY(dialog.isVisible());
    QVERIFY(frameTimer(dialog)->isActive());
    QCOMPARE(frameTimer(dialog)->interval(), 111);
    // The new timer animates.
    QTRY_VERIFY(shownFrame(dialog) > 1);
    dialog.hideDialog();
}

void tst_CQSWaitingDialog::paintsADarkRoundedBox()
{
    CQSWaitingDialog dialog;
    dialog.resize(199, 48);
    const QImage image = dialog.grab().toImage();
    QCOMPARE(image.pixelColor(3, 24), QColor(76, 76, 76));
    QCOMPARE(image.pixelColor(100, 2), QColor(76, 76, 76));
    // Outside the rounded corner the window stays see-through.
    QVERIFY(image.pixelColor(0, 0).alpha() < 128);
    QVERIFY(image.pixelColor(198, 47).alpha() < 128);
}

QTEST_MAIN(tst_CQSWaitingDialog)
#include "tst_CQSWaitingDialog.moc"
