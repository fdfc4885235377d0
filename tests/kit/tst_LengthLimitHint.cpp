// Label: widget
#include "CRedFrame.h"
#include "LengthLimitHint.h"

#include <QLabel>
#include <QPointer>
#include <QTextEdit>
#include <QtTest>

// The length-limit hint over a real text input, and how texts from outside
// are cut where they are shown.
class tst_LengthLimitHint : public QObject
{
    Q_OBJECT

private slots:
    void followsTheLength_data();
    void followsTheLength();
    void goesWithTheInput();
    void cut_data();
    void cut();
};

namespace {
const QString kMessage = QStringLiteral("Maximum 10 characters");
// One code point outside the BMP, stored as two UTF-16 units. The cut rows use it to check that a
// surrogate pair is never split.
const QString kEmoji = QString::fromUcs4(U"\U0001F600");

// Returns the first CRedFrame among the input's direct children, or null when there is none.
CRedFrame *frameOf(QWidget *input)
{
    for (QObject *child : input->children()) {
        if (auto *frame = dynamic_cast<CRedFrame *>(child))
            return frame;
    }
    return nullptr;
}
} // namespace

void tst_LengthLimitHint::followsTheLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("within");
    // With a limit of 10, lengths 0 to 10 are within it and 11 is over. 100000 checks a very long
    // text.
    QTest::newRow("empty") << 0 << true;
    QTest::newRow("at the limit") << 10 << true;
    QTest::newRow("one over") << 11 << false;
    QTest::newRow("far over") << 100000 << false;
}

void tst_LengthLimitHint::followsTheLength()
{
    QFETCH(int, length);
    QFETCH(bool, within);
    QWidget window;
    auto *input = new QTextEdit(&window);
    input->setFixedSize(200, 80);
    auto *label = new QLabel(QStringLiteral("earlier"), &window);
    auto *hint = new LengthLimitHint(input, label, 10, 9);
    window.show();
    // No frame exists until the first check.
    QVERIFY(!frameOf(input));

    // check returns whether the length is within the limit and creates the frame either way. Over
    // the limit, the frame is shown over the input's whole rect and the label gets the message.
    // Within the limit, the label is cleared, which erases "earlier".
    QCOMPARE(hint->check(length, kMessage), within);
    CRedFrame *frame = frameOf(input);
    QVERIFY(frame);
    QCOMPARE(frame->isVisible(), !within);
    QCOMPARE(label->text(), within ? QString() : kMessage);
    if (!within)
        QCOMPARE(frame->geometry(), QRect(QPoint(0, 0), input->size()));

    // Back within the limit: both clear; still one frame.
    QVERIFY(hint->check(3, kMessage));
    QVERIFY(frame->isHidden());
    QVERIFY(label->text().isEmpty());
    QCOMPARE(frameOf(input), frame);
}

// Deleting the input must also delete the hint and its frame, which the QPointers observe. The
// label is not a child of the input, so it keeps the last message.
void tst_LengthLimitHint::goesWithTheInput()
{
    auto *input = new QTextEdit;
    QLabel label;
    QPointer<LengthLimitHint> hint = new LengthLimitHint(input, &label, 10, 1);
    hint->check(20, kMessage);
    QPointer<CRedFrame> frame = frameOf(input);
    delete input;
    QVERIFY(!hint);
    QVERIFY(!frame);
    QCOMPARE(label.text(), kMessage);
}

void tst_LengthLimitHint::cut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("logged");
    // U+2026 is the mark cut appends when a text is longer than maxLength.
    const QString mark(QChar(0x2026));
    QTest::newRow("short") << "abc" << 5 << "abc" << QString();
    QTest::newRow("at the limit") << "abcde" << 5 << "abcde" << QString();
    QTest::newRow("over") << "abcdefg" << 5 << "abcde" + mark << "test text of 7 characters cut to 5 where shown";
    // The emoji takes units 4 and 5, so a cut at 5 would split it. The cut falls back to 4, and
    // the log reports 4.
    QTest::newRow("pair across the cut") << "abcd" + kEmoji + "x" << 5 << "abcd" + mark
                                         << "test text of 7 characters cut to 4 where shown";
    // Here "abc" plus the emoji is exactly 5 units, so the emoji is kept whole before the mark.
    QTest::newRow("pair before the cut") << "abc" + kEmoji + "xy" << 5 << "abc" + kEmoji + mark
                                         << "test text of 7 characters cut to 5 where shown";
    QTest::newRow("one megabyte") << QString(1 << 20, QLatin1Char('w')) << 300 << QString(300, QLatin1Char('w')) + mark
                                  << "test text of 1048576 characters cut to 300 where shown";
}

void tst_LengthLimitHint::cut()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QString, shown);
    QFETCH(QString, logged);
    // Only rows that cut expect the info log naming the label, the full length and the shown
    // length. ignoreMessage keeps that expected line out of the output.
    if (!logged.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, qPrintable(logged));
    QCOMPARE(LengthLimitHint::cut(text, maxLength, "test text"), shown);
}

QTEST_MAIN(tst_LengthLimitHint)
#include "tst_LengthLimitHint.moc"
