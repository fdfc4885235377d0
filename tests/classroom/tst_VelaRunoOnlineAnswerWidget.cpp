// Label: widget
#include "VelaRunoOnlineAnswerWidget.h"

#include "CRoomInfo.h"

#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// The viewer id that initTestCase signs in. The lead-in rows compare an answer's user id against
// it exactly, so a difference in case alone counts as someone else.
const QString kOwnId = QStringLiteral("teacher01");

// Searches all descendants of row, not just direct children, for a QLabel with this object name.
// It returns null when there is none.
QLabel *label(QWidget *row, const char *name)
{
    return row->findChild<QLabel *>(QLatin1String(name));
}

// The line labels in the order the layout shows them.
QStringList lineTexts(VelaRunoOnlineAnswerWidget &row)
{
    // The first line sits in its own label named "firstLine". Later lines are the QLabel widgets
    // after layout index 0. Items that are not labels, such as the spacer at the end, give null
    // from qobject_cast and are skipped.
    QStringList texts{label(&row, "firstLine")->text()};
    auto *layout = qobject_cast<QVBoxLayout *>(row.layout());
    for (int i = 1; i < layout->count(); ++i) {
        if (auto *line = qobject_cast<QLabel *>(layout->itemAt(i)->widget()))
            texts << line->text();
    }
    return texts;
}

// The longest run of c narrower than width in the font.
int perLine(QChar c, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    // Counts copies of c that stay strictly narrower than width. If 'x' were 7 px and width 30,
    // then 4 copies (28 px) pass and 5 (35 px) do not, so the result is 4. This mirrors the strict
    // less-than that splitEnds checks.
    int n = 0;
    while (metrics.horizontalAdvance(QString(n + 1, c)) < width)
        ++n;
    return n;
}
} // namespace

class tst_VelaRunoOnlineAnswerWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void leadIn_data();
    void leadIn();
    void lines_data();
    void lines();
    void lineFeedIsABlank();
    void markupInNameAndText();
    void splitEnds_data();
    void splitEnds();
    void ruleAboveLaterAnswers();
};

void tst_VelaRunoOnlineAnswerWidget::initTestCase()
{
    // A login reply holding only the user object. Parsing it sets the viewer id that the widget
    // compares each answer's author against.
    const QJsonObject login{{"user", QJsonObject{{"id", kOwnId}, {"name", "Wang"}, {"sessionId", "s"}}}};
    CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(QJsonDocument(login).toJson()));
    QCOMPARE(CRoomInfo::instance()->viewerId(), kOwnId);
}

void tst_VelaRunoOnlineAnswerWidget::leadIn_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<int>("isPrivate");
    QTest::addColumn<QString>("leadIn");
    QTest::addColumn<QString>("colour");

    // A private answer gets the "(Private)" prefix and ends in ": ". A public one ends in " answer
    // ". The colour depends only on whether the id equals the viewer's.
    QTest::newRow("own private") << kOwnId << 1 << "(Private) 王老师 answer: " << "#0F97E5";
    QTest::newRow("own public") << kOwnId << 0 << "王老师 answer " << "#0F97E5";
    QTest::newRow("other public") << "assistant01" << 0 << "王老师 answer " << "#03990B";
    QTest::newRow("other private") << "assistant01" << 1 << "(Private) 王老师 answer: " << "#03990B";
    QTest::newRow("id compared case-sensitively") << "TEACHER01" << 0 << "王老师 answer " << "#03990B";
}

void tst_VelaRunoOnlineAnswerWidget::leadIn()
{
    QFETCH(QString, userId);
    QFETCH(int, isPrivate);
    QFETCH(QString, leadIn);
    QFETCH(QString, colour);

    VelaRunoOnlineAnswerWidget row;
    row.setAnswer(QStringLiteral("q1"), userId, QStringLiteral("王老师"), QStringLiteral("好"), isPrivate);
    QLabel *lead = label(&row, "roleReplayLabel");
    QCOMPARE(lead->text(), leadIn);
    // The check looks for "color:" immediately followed by the colour, with no blank between them.
    QVERIFY2(lead->styleSheet().contains(QStringLiteral("color:") + colour), qPrintable(lead->styleSheet()));
    // The whole lead-in, its closing blank included, in the font the style
    // sheet gives and beside the sheet's 2 px margin.
    QCOMPARE(lead->font().pixelSize(), 12);
    QCOMPARE(lead->width(), QFontMetrics(lead->font()).horizontalAdvance(leadIn) + 2);
    QCOMPARE(lead->height(), 20);
}

void tst_VelaRunoOnlineAnswerWidget::lines_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::newRow("short") << 1;
    QTest::newRow("three lines") << 3;
    QTest::newRow("five lines") << 5;
}

void tst_VelaRunoOnlineAnswerWidget::lines()
{
    QFETCH(int, lineCount);

    VelaRunoOnlineAnswerWidget probe;
    const QFont font = label(&probe, "roleReplayLabel")->font();
    const QString name = QStringLiteral("Bo");
    const int leadWidth = QFontMetrics(font).horizontalAdvance(name + QStringLiteral(" answer "));
    // The first line's room is 243 less the lead-in. The lead-in is rebuilt here as name + "
    // answer " because the answer is public.
    const int first = perLine(QLatin1Char('x'), font, 243 - leadWidth);
    const int other = perLine(QLatin1Char('x'), font, 243);
    // Full lines but a shorter last one.
    const int length = lineCount == 1 ? first / 2 : first + other * (lineCount - 2) + other / 2;
    const QString text(length, QLatin1Char('x'));

    VelaRunoOnlineAnswerWidget row;
    row.setAnswer(QStringLiteral("q1"), QStringLiteral("student01"), name, text, 0);
    const QStringList shown = lineTexts(row);
    QCOMPARE(shown.size(), lineCount);
    QCOMPARE(shown.join(QString()), text);
    QCOMPARE(shown.first().size(), lineCount == 1 ? length : first);
    // Each line adds 20 px on top of a fixed 7, so three lines give 67.
    QCOMPARE(row.height(), 20 * lineCount + 7);
    // The spacer stays last, under the added lines.
    auto *layout = row.layout();
    QVERIFY(layout->itemAt(layout->count() - 1)->spacerItem());
    // The layout holds the first-line item, one label per extra line, and the spacer.
    QCOMPARE(layout->count(), 1 + (lineCount - 1) + 1);
    for (QLabel *line : row.findChildren<QLabel *>()) {
        if (line->objectName() != QLatin1String("roleReplayLabel"))
            QCOMPARE(line->height(), 20);
    }
}

void tst_VelaRunoOnlineAnswerWidget::lineFeedIsABlank()
{
    VelaRunoOnlineAnswerWidget row;
    row.setAnswer(QStringLiteral("q1"), QStringLiteral("student01"), QStringLiteral("Bo"),
                  QStringLiteral("one\ntwo\n"), 0);
    // Each line feed becomes a blank, so the 8-character text stays on one line and the row is 20
    // + 7 = 27 px high.
    QCOMPARE(lineTexts(row), QStringList{"one two "});
    QCOMPARE(row.height(), 27);
}

void tst_VelaRunoOnlineAnswerWidget::markupInNameAndText()
{
    VelaRunoOnlineAnswerWidget row;
    row.setAnswer(QStringLiteral("q1"), QStringLiteral("student01"), QStringLiteral("<b>Bo</b>"),
                  QStringLiteral("<i>x</i> &amp;"), 1);
    QLabel *lead = label(&row, "roleReplayLabel");
    // Plain text keeps the tags and the entity literal in both the lead-in and the lines.
    QCOMPARE(lead->textFormat(), Qt::PlainText);
    QCOMPARE(lead->text(), QStringLiteral("(Private) <b>Bo</b> answer: "));
    QCOMPARE(lineTexts(row).join(QString()), QStringLiteral("<i>x</i> &amp;"));
    for (QLabel *line : row.findChildren<QLabel *>())
        QCOMPARE(line->textFormat(), Qt::PlainText);
}

void tst_VelaRunoOnlineAnswerWidget::splitEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("firstWidth");
    QTest::addColumn<bool>("firstEmpty");

    const QString long1 = QStringLiteral("答案").repeated(60);
    // firstWidth is the room left on the first line. Zero or less means no room: the first entry
    // is empty and all of the text goes to later lines.
    QTest::newRow("fits") << "short" << 243 << false;
    QTest::newRow("lead-in leaves room") << long1 << 120 << false;
    QTest::newRow("lead-in exactly 243 wide") << long1 << 0 << true;
    QTest::newRow("lead-in wider than 243") << long1 << -57 << true;
    QTest::newRow("no room, one character") << "x" << 0 << true;
    QTest::newRow("first line narrower than a character") << long1 << 3 << true;
    // Emoji are surrogate pairs. The check below that no later line starts with a low surrogate
    // keeps each pair whole.
    QTest::newRow("surrogate pairs") << QStringLiteral("😀").repeated(40) << 100 << false;
    // Even empty text gives a non-empty list whose first entry is empty.
    QTest::newRow("empty") << "" << -10 << true;
}

void tst_VelaRunoOnlineAnswerWidget::splitEnds()
{
    QFETCH(QString, text);
    QFETCH(int, firstWidth);
    QFETCH(bool, firstEmpty);

    VelaRunoOnlineAnswerWidget probe;
    const QFont font = label(&probe, "roleReplayLabel")->font();
    // The copy keeps text unchanged for the join comparison, because splitAnswerText takes a
    // non-const reference.
    QString work = text;
    const QStringList lines = VelaRunoOnlineAnswerWidget::splitAnswerText(work, font, firstWidth, 243);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.join(QString()), text);
    QCOMPARE(lines.first().isEmpty(), firstEmpty);
    const QFontMetrics metrics(font);
    for (int i = 1; i < lines.size(); ++i) {
        QVERIFY(!lines.at(i).isEmpty());
        QVERIFY(!lines.at(i).front().isLowSurrogate());
        // A later line may reach 243 px only when it holds at most two code units, that is one
        // character or one surrogate pair.
        QVERIFY2(metrics.horizontalAdvance(lines.at(i)) < 243 || lines.at(i).size() <= 2, qPrintable(lines.at(i)));
    }
    // The first line's width is only bounded when it has content and the text spilled onto later
    // lines.
    if (!firstEmpty && lines.size() > 1)
        QVERIFY(metrics.horizontalAdvance(lines.first()) < firstWidth);
}

void tst_VelaRunoOnlineAnswerWidget::ruleAboveLaterAnswers()
{
    const QColor rule(QStringLiteral("#cdeaff"));
    // Index 0 is the first answer and must have no rule on pixel row 0. Index 1 must have one.
    for (int index : {0, 1}) {
        VelaRunoOnlineAnswerWidget row;
        row.setAnswer(QStringLiteral("q1"), QStringLiteral("student01"), QStringLiteral("Bo"), QStringLiteral("x"), 0);
        row.setIndex(index);
        row.resize(260, row.height());
        const QImage image = row.grab().toImage();
        int ruled = 0;
        // The scan skips 5 px at each edge, covering x from 5 to 254 of the 260-wide row.
        for (int x = 5; x < row.width() - 5; ++x)
            ruled += QColor(image.pixel(x, 0)) == rule;
        QCOMPARE(ruled > 0, index > 0);
        // Dashed, not solid.
        QVERIFY(ruled < row.width() - 10);
        // Pixel x 2 lies outside the rule's span.
        QCOMPARE(QColor(image.pixel(2, 0)) == rule, false);
    }
}

QTEST_MAIN(tst_VelaRunoOnlineAnswerWidget)
#include "tst_VelaRunoOnlineAnswerWidget.moc"
