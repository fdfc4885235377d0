// Label: widget
#include "KivMessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>

// Tests the static helpers of KivMessageBox through its replaceable answer function, and how
// setMultiLineText splits text into line labels and sizes the box.
class tst_KivMessageBox : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls cleanup after each test, so an answer function that statics installs never
    // carries over into the next row or test.
    void cleanup();
    void statics_data();
    void statics();
    void multiLineSizes_data();
    void multiLineSizes();
    void lineBreaksStartLines_data();
    void lineBreaksStartLines();
};

namespace {
// These values stand in for a real click, since the answer function returns one of them. PressOk
// and PressCancel reuse KivMessageBox's own button codes, and PressClose is 0.
enum Answer { PressOk = KivMessageBox::Ok, PressCancel = KivMessageBox::Cancel, PressClose = 0 };

// Holds what the answer function saw while the box still existed, so statics can check it after
// the static call has returned and the box is gone.
struct Seen
{
    QSize size;
    bool cancelShown = false;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    bool window = false;
};

using Show = std::function<int(QWidget *parent)>;

// Looks the label up by object name and returns null if no child is named "textLabel". Every
// caller dereferences the result, so renaming that label inside KivMessageBox breaks these tests.
QLabel *textLabel(KivMessageBox &box)
{
    return box.findChild<QLabel *>(QStringLiteral("textLabel"));
}
}

// Lets QTest::addColumn and QFETCH carry the lambdas as test data.
Q_DECLARE_METATYPE(Show)

void tst_KivMessageBox::cleanup()
{
    KivMessageBox::setAnswerFunction(nullptr);
}

void tst_KivMessageBox::statics_data()
{
    QTest::addColumn<Show>("show");
    QTest::addColumn<bool>("question");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("alwaysZero");

    // The bold tags check that the box shows its text as plain text. statics expects the tags back
    // unchanged and a PlainText format.
    const QString text = QStringLiteral("<b>kicked</b> by the host");
    // In each kind, size is the expected box size, question says whether the cancel button must be
    // visible, and alwaysZero marks a helper whose result is 0 whatever the answer.
    const struct
    {
        const char *name;
        Show show;
        bool question;
        QSize size;
        bool alwaysZero;
    } kinds[] = {
        {"information", [=](QWidget *p) { return KivMessageBox::information(text, p); }, false, {310, 160}, true},
        {"question", [=](QWidget *p) { return KivMessageBox::question(text, p, QString(), true, false); }, true,
         {310, 160}, false},
        {"questionWithButtons",
         [=](QWidget *p) { return KivMessageBox::questionWithButtons(text, QStringLiteral("Go"), QStringLiteral("Stay"), p); },
         true, {310, 160}, false},
        {"questionWithDetail",
         [=](QWidget *p) { return KivMessageBox::questionWithDetail(text, QStringLiteral("detail"), p); }, true,
         {302, 222}, false},
        {"notice", [=](QWidget *p) { return KivMessageBox::notice(text, p); }, false, {302, 222}, false},
        {"warning", [=](QWidget *p) { return KivMessageBox::warning(text, p); }, false, {310, 160}, false},
        {"critical", [=](QWidget *) { return KivMessageBox::critical(text); }, false, {310, 160}, false},
        {"critical with parent", [=](QWidget *p) { return KivMessageBox::critical(text, p); }, false, {310, 160},
         false},
    };
    for (const auto &kind : kinds) {
        for (const auto &answer : {PressOk, PressCancel, PressClose}) {
            // Each kind becomes three rows. The tag joins the kind's name and the answer's
            // integer, for example "notice, 0" for PressClose, and statics parses the answer back
            // out of it.
            QTest::addRow("%s, %d", kind.name, int(answer))
                << kind.show << kind.question << kind.size << kind.alwaysZero;
        }
    }
}

void tst_KivMessageBox::statics()
{
    QFETCH(Show, show);
    QFETCH(bool, question);
    QFETCH(QSize, size);
    QFETCH(bool, alwaysZero);
    // Takes the part after ", " in the tag, so "notice, 0" gives 0. No kind name contains ", ", so
    // section 1 is always the answer.
    const int answer = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1String(", "), 1).toInt();

    Seen seen;
    int calls = 0;
    // Replaces the user's choice. Each static call must invoke it exactly once, which calls
    // checks, and its return value is the answer the box gets.
    KivMessageBox::setAnswerFunction([&](KivMessageBox &box) {
        ++calls;
        seen.size = box.size();
        seen.cancelShown = box.findChild<QPushButton *>(QStringLiteral("cancelButton"))->isVisibleTo(&box);
        seen.text = textLabel(box)->text();
        seen.format = textLabel(box)->textFormat();
        seen.window = box.isWindow();
        return answer;
    });
    QWidget parent;
    const int result = show(&parent);

    QCOMPARE(calls, 1);
    QCOMPARE(seen.size, size);
    QCOMPARE(seen.cancelShown, question);
    QCOMPARE(seen.text, QStringLiteral("<b>kicked</b> by the host"));
    QCOMPARE(seen.format, Qt::PlainText);
    // A box given a parent is still a window of its own, never drawn inside the parent.
    QVERIFY(seen.window);
    // A non-question box turns Cancel into 0, and an alwaysZero helper returns 0 for any answer.
    // So "warning" with Cancel expects 0, while "question" with Cancel expects the Cancel code.
    int expected = answer;
    if (alwaysZero || (answer == PressCancel && !question))
        expected = 0;
    QCOMPARE(result, expected);
    // The box is released once answered.
    QVERIFY(parent.findChildren<KivMessageBox *>().isEmpty());
}

void tst_KivMessageBox::multiLineSizes_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("boxHeight");

    QTest::newRow("one line") << 1 << 160;
    QTest::newRow("two lines") << 2 << 160;
    QTest::newRow("three lines") << 3 << 184;
    QTest::newRow("six lines") << 6 << 256;
}

void tst_KivMessageBox::multiLineSizes()
{
    QFETCH(int, lines);
    QFETCH(int, boxHeight);

    KivMessageBox box;
    QLabel *label = textLabel(box);
    const QFontMetrics metrics(label->font());
    // Finds the largest count of 'x' whose width stays under 268 px, so perLine times lines
    // characters should fill exactly that many lines. For example, with 7 px per 'x', 38 gives 266
    // px and 39 gives 273 px, so perLine ends at 38.
    int perLine = 1;
    while (metrics.horizontalAdvance(QString(perLine + 1, QLatin1Char('x'))) < 268)
        ++perLine;
    const QString text = QString(perLine * lines, QLatin1Char('x'));

    box.setMultiLineText(text);

    // The height stays 160 up to two lines, then grows 24 px per extra line: three lines give 184
    // and six lines give 160 + 4 * 24 = 256.
    QCOMPARE(box.height(), boxHeight);
    const QList<QLabel *> lineLabels = label->findChildren<QLabel *>();
    // A single line stays in the label's own text and creates no child line labels.
    if (lines == 1) {
        QVERIFY(lineLabels.isEmpty());
        QCOMPARE(label->text(), text);
        return;
    }
    // With more lines there is one child QLabel per line, each 270 px wide and 24 px high, and
    // their texts joined must rebuild the input exactly.
    QCOMPARE(lineLabels.size(), lines);
    QCOMPARE(label->height(), lines * 24);
    QString joined;
    for (QLabel *line : lineLabels) {
        QCOMPARE(line->width(), 270);
        joined += line->text();
    }
    QCOMPARE(joined, text);
}

void tst_KivMessageBox::lineBreaksStartLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    const QString full = QStringLiteral("Their names contain \"?\":");
    QTest::newRow("short lines") << "Files:\nA?.mp4\nB?.mp4" << QStringList{"Files:", "A?.mp4", "B?.mp4"};
    QTest::newRow("a break after a sentence") << full + "\n/tmp/a?.mp4" << QStringList{full, "/tmp/a?.mp4"};
    // Two breaks in a row give an empty line label rather than being merged.
    QTest::newRow("an empty line kept") << "Files:\n\nA" << QStringList{"Files:", "", "A"};
}

// Each line break of the text starts a new line; a line label never holds one.
void tst_KivMessageBox::lineBreaksStartLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);

    KivMessageBox box;
    box.setMultiLineText(text);
    QStringList shown;
    for (QLabel *line : textLabel(box)->findChildren<QLabel *>())
        shown << line->text();
    QCOMPARE(shown, lines);
}

QTEST_MAIN(tst_KivMessageBox)
#include "tst_KivMessageBox.moc"
