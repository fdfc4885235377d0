// Label: widget
#include "KivShadowDialog.h"
#include "ShadowDialogBase.h"

#include <QGuiApplication>
#include <QImage>
#include <QLayout>
#include <QScreen>
#include <QtTest>

// Renders dialogs into images off screen and checks where the shadow margin ends and the opaque
// body begins.
class tst_KivShadowDialog : public QObject
{
    Q_OBJECT

private slots:
    void coveringWorkArea();
    void shadowDialogBaseBody();
};

namespace {
// Starts from a fully transparent image, so any pixel the widget leaves unpainted reads alpha 0.
// The shadow checks rely on this.
QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}
}

void tst_KivShadowDialog::coveringWorkArea()
{
    KivShadowDialog dialog;
    dialog.resize(400, 300);
    QImage image = render(dialog);
    // At a normal size the layout keeps a 5, 3, 5, 5 margin for the shadow. (5, 3) is then the
    // first body pixel, in the title colour, and x = 2 lies in the shadow, which is partly
    // transparent.
    QCOMPARE(dialog.layout()->contentsMargins(), QMargins(5, 3, 5, 5));
    QCOMPARE(image.pixelColor(5, 3), QColor(QStringLiteral("#4ca5f1")));
    QCOMPARE(image.pixelColor(200, 150), QColor(Qt::white));
    QVERIFY(image.pixelColor(2, 150).alpha() < 255);

    // Once the dialog is the size of the screen's work area, the margins drop to zero and the
    // title colour starts right at the edge.
    dialog.resize(QGuiApplication::primaryScreen()->availableGeometry().size());
    image = render(dialog);
    QCOMPARE(dialog.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(image.pixelColor(10, 10), QColor(QStringLiteral("#4ca5f1")));
    QCOMPARE(image.pixelColor(200, 150).alpha(), 0);

    // Shrinking the dialog again must bring the margins back, so the margins follow every resize
    // and not only the first.
    dialog.resize(400, 300);
    render(dialog);
    QCOMPARE(dialog.layout()->contentsMargins(), QMargins(5, 3, 5, 5));
}

void tst_KivShadowDialog::shadowDialogBaseBody()
{
    // On a 400x300 base dialog the white body runs from (5, 4) to (394, 294). One pixel past each
    // side must not be white.
    ShadowDialogBase dialog;
    dialog.setAttribute(Qt::WA_TranslucentBackground);
    dialog.resize(400, 300);
    const QImage image = render(dialog);
    const QColor white(Qt::white);
    QCOMPARE(image.pixelColor(5, 4), white);
    QCOMPARE(image.pixelColor(394, 294), white);
    for (const QPoint &outside : {QPoint(4, 150), QPoint(200, 2), QPoint(395, 150), QPoint(200, 295)})
        QVERIFY2(image.pixelColor(outside) != white, qPrintable(QStringLiteral("%1,%2").arg(outside.x()).arg(outside.y())));
}

QTEST_MAIN(tst_KivShadowDialog)
#include "tst_KivShadowDialog.moc"
