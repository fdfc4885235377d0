// Label: widget
// The dialog's transparent background lets its painted body and header show,
// and stays its own: the widgets it hosts draw their own backgrounds.
#include "KivDialog.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>


class tst_KivDialog : public QObject
{
    Q_OBJECT

private slots:
    void hostedWidgetsDrawTheirBackground_data();
    void hostedWidgetsDrawTheirBackground();
    void bodyAndHeaderShowThrough();
};


void tst_KivDialog::hostedWidgetsDrawTheirBackground_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("table header") << "header";
    QTest::newRow("table cells") << "table";
    QTest::newRow("line edit") << "edit";
}

void tst_KivDialog::hostedWidgetsDrawTheirBackground()
{
    QFETCH(QString, kind);
    KivDialog dialog;
    dialog.setFixedSize(400, 300);
    auto *content = new QWidget(&dialog);
    auto *layout = new QVBoxLayout(content);
    QWidget *probe = nullptr;
    if (kind == QLatin1String("header") || kind == QLatin1String("table")) {
        auto *table = new QTableWidget(2, 2, content);
        table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Time")});
        layout->addWidget(table);
        // Depending on the row, the header or the cell viewport is probed.
        probe = kind == QLatin1String("header") ? static_cast<QWidget *>(table->horizontalHeader()) : table->viewport();
    } else {
        probe = new QLineEdit(content);
        layout->addWidget(probe);
    }
    dialog.setContentWidget(content);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QImage image = dialog.grab().toImage();
    // The probe's rectangle in dialog coordinates, which match the grabbed image.
    const QRect area(probe->mapTo(&dialog, QPoint(0, 0)), probe->size());
    // Inner pixels only, and most of them: frames blend and texts are dark.
    const QRect inner = area.adjusted(area.width() / 4, area.height() / 4, -area.width() / 4, -area.height() / 4);
    QVERIFY(!inner.isEmpty());
    int light = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts only opaque pixels with lightness over 160; transparent ones would mean the
            // hosted widget drew no background.
            light += c.alpha() == 255 && c.lightness() > 160 ? 1 : 0;
        }
    }
    const int all = inner.width() * inner.height();
    // At least 80 percent must be light: light * 10 >= all * 8, so 2000 pixels need 1600.
    QVERIFY2(light * 10 >= all * 8, qPrintable(QStringLiteral("%1: %2 of %3 pixels light").arg(kind).arg(light).arg(all)));
}

void tst_KivDialog::bodyAndHeaderShowThrough()
{
    KivDialog dialog;
    dialog.setFixedSize(400, 300);
    // An empty content widget, so nothing hosted covers the sampled points.
    dialog.setContentWidget(new QWidget(&dialog));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage();
    // Near the top the header's blue shows; lower down the body is white.
    QCOMPARE(image.pixelColor(200, 10), QColor(QStringLiteral("#4ca5f1")));
    QCOMPARE(image.pixelColor(200, 200), QColor(Qt::white));
}

QTEST_MAIN(tst_KivDialog)
#include "tst_KivDialog.moc"
