// Label: widget
#include "CModalMessageBox.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

class tst_CModalMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void withoutDialog();
    void result_data();
    void result();
    void replacingDialog();
};

using Finish = std::function<void(CModalMessageBox &overlay, QDialog &dialog)>;
Q_DECLARE_METATYPE(Finish)

void tst_CModalMessageBox::withoutDialog()
{
    QWidget covered;
    CModalMessageBox overlay(&covered);
    // With no dialog set, exec returns 0 at once and the overlay is never shown.
    QCOMPARE(overlay.exec(), 0);
    QVERIFY(!overlay.isVisible());
}

void tst_CModalMessageBox::result_data()
{
    QTest::addColumn<Finish>("finish");
    QTest::addColumn<int>("expected");

    // Accepting gives 1; rejecting the dialog and closing the overlay both give 0.
    QTest::newRow("accepted") << Finish([](CModalMessageBox &, QDialog &d) { d.accept(); }) << 1;
    QTest::newRow("rejected") << Finish([](CModalMessageBox &, QDialog &d) { d.reject(); }) << 0;
    QTest::newRow("overlay closed") << Finish([](CModalMessageBox &o, QDialog &) { o.close(); }) << 0;
}

void tst_CModalMessageBox::result()
{
    QFETCH(Finish, finish);
    QFETCH(int, expected);

    QWidget covered;
    covered.setGeometry(40, 50, 640, 400);
    covered.show();
    CModalMessageBox overlay(&covered);
    // The dialog is a child of the overlay, so it is destroyed along with the overlay.
    auto *dialog = new QDialog(&overlay);
    dialog->setFixedSize(200, 100);
    QVERIFY(overlay.setDialog(dialog));

    QRect overlayGeometry;
    QRect dialogGeometry;
    // Queued with a zero delay so it runs inside exec's event loop, after layout; the geometries
    // are read before finish ends exec.
    QTimer::singleShot(0, &overlay, [&] {
        overlayGeometry = overlay.geometry();
        dialogGeometry = dialog->geometry();
        finish(overlay, *dialog);
    });
    QCOMPARE(overlay.exec(), expected);

    // The overlay stays over the covered widget until its creator destroys it.
    QVERIFY(overlay.isVisible());
    QCOMPARE(overlayGeometry, QRect(covered.pos(), covered.size()));
    QCOMPARE(dialog->parentWidget(), &overlay);
    QVERIFY(!dialog->isWindow());
    // The dialog stays a child widget centred in the overlay's own coordinates, so a 200 x 100
    // dialog sits at the middle of the 640 x 400 area.
    QCOMPARE(dialogGeometry.center(), QRect(QPoint(0, 0), covered.size()).center());
}

void tst_CModalMessageBox::replacingDialog()
{
    QWidget covered;
    CModalMessageBox overlay(&covered);
    QPointer<QDialog> first = new QDialog(&overlay);
    QVERIFY(overlay.setDialog(first));
    // Setting null returns false and deletes the previous dialog, which leaves none, so exec
    // returns 0 as in withoutDialog.
    QVERIFY(!overlay.setDialog(nullptr));
    QVERIFY(first.isNull());
    QCOMPARE(overlay.exec(), 0);
    QVERIFY(!overlay.isVisible());
}

QTEST_MAIN(tst_CModalMessageBox)
#include "tst_CModalMessageBox.moc"
