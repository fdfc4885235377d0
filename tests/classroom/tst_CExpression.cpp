// Label: widget
#include "CExpression.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class tst_CExpression : public QObject
{
    Q_OBJECT

private slots:
    void offersPictures_data();
    void offersPictures();
    void clickEmitsCode_data();
    void clickEmitsCode();
    void losingFocusHides();
};

namespace {
// Writes a 22 by 22 yellow PNG, the same size the tests expect each picture label to have. A
// failed save makes QVERIFY return only from this helper: the failure is recorded, but the caller
// goes on.
void writePicture(const QString &path)
{
    QImage image(22, 22, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    QVERIFY(image.save(path, "PNG"));
}

// Only names ending in .png, in any case, get a real image. Every other name, including .gif names
// and names without a suffix, gets a few bytes of text. The rows of offersPictures_data therefore
// test which names are offered, not whether the content decodes.
void writeFiles(const QTemporaryDir &dir, const QStringList &names)
{
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
            writePicture(path);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
    }
}

// Finds the picker's grid by its object name. Returns null when the grid, the cell or a label in
// that cell is missing, so callers can compare presence against what they expect.
QLabel *labelAt(const CExpression &picker, int row, int column)
{
    auto *grid = picker.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QLayoutItem *item = grid ? grid->itemAtPosition(row, column) : nullptr;
    return item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
}
} // namespace

// perRow gives the number of labels in each grid row, read over five columns per row. For example,
// seven pictures give {5, 2}: a full row, then two labels at the start of the next.
void tst_CExpression::offersPictures_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<int>>("perRow"); // labels in each row

    // Of four files only the two .png names are expected. Neither wave.gif nor the suffixless
    // [em1_3] is offered, while the capital .GIF in the next row is.
    QTest::newRow("two pictures, a gif and a file without a suffix")
        << QStringList{"[em1_1].png", "[em1_2].png", "wave.gif", "[em1_3]"} << QList<int>{2};
    QTest::newRow("seven pictures fill five and two")
        << QStringList{"[em1_1].png", "[em1_2].png", "[em1_3].png", "[em1_4].png", "[em1_5].png", "[em1_6].png",
                       "[em1_7].png"}
        << QList<int>{5, 2};
    QTest::newRow("gif in capitals is offered") << QStringList{"[em1_1].GIF"} << QList<int>{1};
    // An empty list gives no rows to check, and the grid is expected to hold zero items.
    QTest::newRow("empty folder") << QStringList{} << QList<int>{};
}

void tst_CExpression::offersPictures()
{
    QFETCH(QStringList, files);
    QFETCH(QList<int>, perRow);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFiles(dir, files);

    CExpression picker;
    picker.setExpressionDir(dir.path());

    auto *grid = picker.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QVERIFY(grid);
    // The grid must hold exactly the sum of perRow. For {5, 2} that is 7, so no stray items sit
    // outside the checked cells.
    QCOMPARE(grid->count(), std::accumulate(perRow.begin(), perRow.end(), 0));
    for (int row = 0; row < perRow.size(); ++row) {
        for (int column = 0; column < 5; ++column) {
            QLabel *label = labelAt(picker, row, column);
            // A cell must hold a label exactly when its column is below that row's count. Gaps and
            // extra labels both fail.
            QCOMPARE(label != nullptr, column < perRow.at(row));
            if (label)
                QCOMPARE(label->size(), QSize(22, 22));
        }
    }
    QCOMPARE(grid->contentsMargins(), QMargins(8, 8, 8, 8));
    QCOMPARE(grid->spacing(), 5);
    // The width follows from the layout: 8 + 5 × 22 + 4 × 5 + 8 = 146 for five 22-pixel pictures
    // with spacing 5 and margins 8. The same size is expected even for the empty folder.
    QCOMPARE(picker.size(), QSize(146, 126));
}

// The emitted code is the file name up to its first dot. So "[em1_2].png" gives "[em1_2]" and
// "smile.big.png" gives "smile", not "smile.big".
void tst_CExpression::clickEmitsCode_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("code");

    QTest::newRow("code form") << "[em1_2].png" << "[em1_2]";
    QTest::newRow("other name, up to the first dot") << "smile.big.png" << "smile";
}

void tst_CExpression::clickEmitsCode()
{
    QFETCH(QString, file);
    QFETCH(QString, code);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A second picture is always added, so the clicked label must be told apart from a neighbour.
    // The search does not depend on the order in which the picker lays them out.
    writeFiles(dir, {file, QStringLiteral("[em1_1].png")});

    CExpression picker;
    picker.setExpressionDir(dir.path());
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy chosen(&picker, &CExpression::expressionChoice);

    QLabel *label = nullptr;
    for (int column = 0; column < 2 && !label; ++column) {
        QLabel *candidate = labelAt(picker, 0, column);
        // The label is recognised by its style sheet naming the file, which is how the test
        // expects the picture to be attached.
        if (candidate && candidate->styleSheet().contains(file))
            label = candidate;
    }
    QVERIFY(label);
    // Through the window, as a click arrives: on the picture, then between pictures.
    QTest::mouseClick(picker.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      label->mapTo(&picker, label->rect().center()));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), code);

    // Label geometry is in parent coordinates. This point is 3 pixels right of the first label's
    // top-right corner, inside the 5-pixel gap, and 10 down. It is mapped from the parent widget
    // to the picker.
    const QPoint between = labelAt(picker, 0, 0)->geometry().topRight() + QPoint(3, 10);
    QTest::mouseClick(picker.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      labelAt(picker, 0, 0)->parentWidget()->mapTo(&picker, between));
    // A click in the gap must neither emit again nor close the picker.
    QCOMPARE(chosen.count(), 1);
    QVERIFY(picker.isVisible());
}

void tst_CExpression::losingFocusHides()
{
    CExpression picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // The focus-out event is sent directly, so no other widget has to take focus for the picker to
    // hide.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&picker, &out);
    QVERIFY(picker.isHidden());
}

QTEST_MAIN(tst_CExpression)
#include "tst_CExpression.moc"
