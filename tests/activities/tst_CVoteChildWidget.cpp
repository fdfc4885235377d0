// Label: widget
#include "CVoteChildWidget.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Checks one option's result row as it is built, filled with results and finished. The
// constructor's vote type picks the mark: the single-choice button or the multiple-choice check
// box. setAnswerCount and setResult then fill the percentage, people count and bar. finishResult
// reports whether the row was marked and swaps the mark for the name-list button. Inner widgets
// are looked up by object name through part, and each row is shown first wherever visibility is
// compared, since isVisible is false inside a window that was never shown.
template <typename T>
T *part(const QWidget &row, const char *name)
{
    // Searches all descendants, not only direct children, and gives null when no child has that
    // name and type, so a renamed widget crashes the calling test where the result is
    // dereferenced.
    return row.findChild<T *>(QLatin1String(name));
}
} // namespace

// One option's result row of the answer card.
class tst_CVoteChildWidget : public QObject
{
    Q_OBJECT

private slots:
    void labelAndMark_data();
    void labelAndMark();
    void result_data();
    void result();
    void finish_data();
    void finish();
    void nameListToggles();
};

void tst_CVoteChildWidget::labelAndMark_data()
{
    QTest::addColumn<int>("voteType");
    QTest::addColumn<int>("voteCount");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("mark");

    // Vote type 0 is single choice; with exactly two options the labels are the check and cross
    // marks, the second with a leading space and a full-width colon, while three or more options
    // get letters.
    QTest::newRow("two options, first") << 0 << 2 << 0 << QString::fromUtf8("√:") << "pushButton_voteCheck";
    QTest::newRow("two options, second") << 0 << 2 << 1 << QString::fromUtf8(" X：") << "pushButton_voteCheck";
    QTest::newRow("three options") << 0 << 3 << 2 << "C:" << "pushButton_voteCheck";
    // Index 4 maps to the fifth letter, E, and vote type 1 uses the check box as its mark.
    QTest::newRow("five options, multiple") << 1 << 5 << 4 << "E:" << "multiOptionChkBtn";
    QTest::newRow("four options, multiple") << 1 << 4 << 0 << "A:" << "multiOptionChkBtn";
}

void tst_CVoteChildWidget::labelAndMark()
{
    QFETCH(int, voteType);
    QFETCH(int, voteCount);
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(QString, mark);

    CVoteChildWidget row(voteType, voteCount, index);
    row.show();
    QCOMPARE(part<QLabel>(row, "label_index")->text(), label);
    QCOMPARE(row.checkButton()->objectName(), mark);
    QVERIFY(row.checkButton()->isVisible());
    // Names the mark of the other vote type so the test can confirm it stays hidden.
    const char *other = mark == QLatin1String("multiOptionChkBtn") ? "pushButton_voteCheck" : "multiOptionChkBtn";
    QVERIFY(!part<QAbstractButton>(row, other)->isVisible());
    // Before finishing, the name button and the name list are both hidden.
    QVERIFY(!part<QPushButton>(row, "pushButton_showName")->isVisible());
    QVERIFY(!part<QPlainTextEdit>(row, "plainTextEdit_Name")->isVisible());
}

void tst_CVoteChildWidget::result_data()
{
    QTest::addColumn<int>("answerCount");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("people");
    QTest::addColumn<int>("barMaximum");
    QTest::addColumn<int>("barValue");

    // With no answer count yet, the bar keeps a maximum of 100 rather than 0, and the share shows
    // as (0%).
    QTest::newRow("before the first reply") << 0 << 0 << "(0%)" << "0people" << 100 << 0;
    QTest::newRow("nobody of three") << 3 << 0 << "(0%)" << "0people" << 3 << 0;
    // One of three gives 33.3% with one decimal place and the singular person; 0% and 100% are
    // written without decimals, as the first and last rows show.
    QTest::newRow("one of three") << 3 << 1 << "(33.3%)" << "1person" << 3 << 1;
    QTest::newRow("one of two") << 2 << 1 << "(50.0%)" << "1person" << 2 << 1;
    QTest::newRow("three of three") << 3 << 3 << "(100%)" << "3people" << 3 << 3;
}

void tst_CVoteChildWidget::result()
{
    QFETCH(int, answerCount);
    QFETCH(int, chosen);
    QFETCH(QString, percent);
    QFETCH(QString, people);
    QFETCH(int, barMaximum);
    QFETCH(int, barValue);

    CVoteChildWidget row(0, 4, 0);
    row.setAnswerCount(answerCount);
    QStringList names;
    for (int i = 0; i < chosen; ++i)
        names << QStringLiteral("Ann");
    row.setResult(chosen, names);
    QCOMPARE(part<QLabel>(row, "label_peopelCount")->text(), percent);
    QCOMPARE(part<QLabel>(row, "label_people")->text(), people);
    QCOMPARE(part<QProgressBar>(row, "progressBar")->maximum(), barMaximum);
    QCOMPARE(part<QProgressBar>(row, "progressBar")->value(), barValue);
}

void tst_CVoteChildWidget::finish_data()
{
    QTest::addColumn<int>("voteType");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("marked");

    QTest::newRow("single, marked") << 0 << true << QStringList{"Ann"} << true;
    QTest::newRow("single, not marked") << 0 << false << QStringList{"Ann"} << false;
    // A marked multiple-choice row that nobody chose still finishes as marked, and its name button
    // is shown but disabled.
    QTest::newRow("multiple, marked, nobody chose it") << 1 << true << QStringList() << true;
    QTest::newRow("multiple, not marked") << 1 << false << QStringList{"Bo", "Bo"} << false;
}

void tst_CVoteChildWidget::finish()
{
    QFETCH(int, voteType);
    QFETCH(bool, check);
    QFETCH(QStringList, names);
    QFETCH(bool, marked);

    CVoteChildWidget row(voteType, 3, 1);
    row.show();
    row.setAnswerCount(2);
    row.setResult(names.size(), names);
    if (check)
        row.checkButton()->click();
    QCOMPARE(row.finishResult(), marked);

    auto *showName = part<QPushButton>(row, "pushButton_showName");
    QVERIFY(showName->isVisible());
    QCOMPARE(showName->isEnabled(), !names.isEmpty());
    QVERIFY(!part<QAbstractButton>(row, "pushButton_voteCheck")->isVisible());
    QVERIFY(!part<QAbstractButton>(row, "multiOptionChkBtn")->isVisible());
    // The bar's style sheet carries the colour #17bc2f only on a marked row.
    QCOMPARE(part<QProgressBar>(row, "progressBar")->styleSheet().contains(QLatin1String("#17bc2f")), marked);
}

void tst_CVoteChildWidget::nameListToggles()
{
    CVoteChildWidget row(0, 4, 2);
    row.show();
    row.setAnswerCount(3);
    row.setResult(3, {QStringLiteral("Ann"), QStringLiteral("<b>Bo</b>"), QStringLiteral("Ann")});
    row.finishResult();

    // The spy starts before the first click so that each click's changeHeight emission is counted.
    QSignalSpy heights(&row, &CVoteChildWidget::changeHeight);
    auto *names = part<QPlainTextEdit>(row, "plainTextEdit_Name");
    auto *showName = part<QPushButton>(row, "pushButton_showName");
    // Odd clicks open the list and emit a positive height change; even clicks close it with a
    // negative one, one emission per click.
    for (int click = 1; click <= 4; ++click) {
        QTest::mouseClick(showName, Qt::LeftButton);
        QCOMPARE(heights.size(), click);
        const int delta = heights.last().at(0).toInt();
        const bool open = click % 2 == 1;
        QCOMPARE(names->isVisible(), open);
        QVERIFY2(open ? delta > 0 : delta < 0, qPrintable(QString::number(delta)));
    }
    // Repeats are kept, and the names stay text.
    QCOMPARE(names->toPlainText(), QStringLiteral("Ann,<b>Bo</b>,Ann"));
}

QTEST_MAIN(tst_CVoteChildWidget)
#include "tst_CVoteChildWidget.moc"
