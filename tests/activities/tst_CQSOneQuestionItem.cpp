/*
 * Drives CQSOneQuestionItem and its CQSOneOptionItem rows through Qt Test. Each slot builds a
 * fresh block, either from a type (0, 1 or 2, as the row names single choice, multiple choice and
 * question and answer show) or from a stored QS::Question. It then inspects the block's child
 * widgets by object name through the helpers in the anonymous namespace. Two BusRecorder members
 * subscribe once, in initTestCase, to the bus topics the block posts on, so tests can count and
 * read those posts. cleanup resets the recorders, the message box answer hook and any tool tip
 * after each test, so no state carries into the next one.
 */
#include "BusRecorder.h"
#include "CQSOneOptionItem.h"
#include "CQSOneQuestionItem.h"
#include "CQSStyleButton.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "QSEditorFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolTip>
#include <QtTest>

// The question block and its option rows: defaults by type, the option
// buttons and their limits, the delete prompt, the checks with their tips,
// the question they build and the blank-text test they share.
class tst_CQSOneQuestionItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void isBlankText_data();
    void isBlankText();
    void formImages_data();
    void formImages();
    void newBlock_data();
    void newBlock();
    void singleChoiceMarksAreExclusive();
    void optionButtons_data();
    void optionButtons();
    void firstOptionLosesFocusAtTwo();
    void deletePrompt_data();
    void deletePrompt();
    void checkTips_data();
    void checkTips();
    void textsAreCut_data();
    void textsAreCut();
    void toQuestion_data();
    void toQuestion();
    void storedQuestion();

private:
    // Records each post on the EnsureWidgetVisable topic; the first value of the last post is the
    // widget the block asked to scroll to, which postedWidget reads.
    BusRecorder m_ensureVisible;
    // Records posts on the ResetLineEditBorder topic; checkTips expects exactly one post per
    // failed checkInput.
    BusRecorder m_resetBorders;
};

namespace {

// Colour the tests look for in a field's style sheet to tell that the field is flagged as failing
// a check.
const QString kErrorColour = QStringLiteral("#f47669");

// The question's line edit is looked up inside questionTitleFrame because the option rows' line
// edits share the object name lineEdit.
QLineEdit *questionField(const CQSOneQuestionItem &block)
{
    return block.findChild<QFrame *>(QStringLiteral("questionTitleFrame"))
        ->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
}

// Direct children only, so nested widgets are skipped; the tests rely on this list order matching
// the row letters A, B, C and so on.
QList<CQSOneOptionItem *> optionRows(const CQSOneQuestionItem &block)
{
    return block.findChildren<CQSOneOptionItem *>(QString(), Qt::FindDirectChildrenOnly);
}

QLineEdit *optionField(const CQSOneOptionItem *row)
{
    return row->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
}

QString letter(const CQSOneOptionItem *row)
{
    // Text of the row's letter label, such as A followed by a full-width colon.
    return row->findChild<QLabel *>(QStringLiteral("label"))->text();
}

QRadioButton *radio(const CQSOneOptionItem *row)
{
    return row->findChild<QRadioButton *>(QStringLiteral("radioButton"));
}

QCheckBox *checkBox(const CQSOneOptionItem *row)
{
    return row->findChild<QCheckBox *>(QStringLiteral("checkBox"));
}

CQSStyleButton *button(const CQSOneQuestionItem &block, const char *name)
{
    return block.findChild<CQSStyleButton *>(QLatin1String(name));
}

QString typeText(const CQSOneQuestionItem &block)
{
    return block.findChild<QLabel *>(QStringLiteral("questionType"))->text();
}

// Renders the button's current icon at 12×12 and compares its pixels with each candidate resource
// in turn. It returns the first name that matches, or an empty string when none does, so two
// identical images would report the earlier name.
QString iconPath(const QAbstractButton *button)
{
    const QImage shown = button->icon().pixmap(QSize(12, 12)).toImage();
    for (const char *name : {"add_nor", "add_hov", "add_disabled", "delete_nor", "delete_hov", "delete_ban"}) {
        const QString path = QStringLiteral(":/Resources/questionnaire_survey/%1.png").arg(QLatin1String(name));
        if (QIcon(path).pixmap(QSize(12, 12)).toImage() == shown)
            return QLatin1String(name);
    }
    return QString();
}

// Sets the question text, then the option texts pairwise; extra texts or extra rows are left
// alone, so three texts on four rows leave row D unchanged.
void fill(const CQSOneQuestionItem &block, const QString &question, const QStringList &options)
{
    questionField(block)->setText(question);
    const QList<CQSOneOptionItem *> rows = optionRows(block);
    for (int i = 0; i < rows.size() && i < options.size(); ++i)
        optionField(rows.at(i))->setText(options.at(i));
}

// Yields null when nothing was posted or the last post carried no values, so a comparison against
// a widget then fails instead of crashing.
QWidget *postedWidget(const BusRecorder &recorder)
{
    return recorder.posts.isEmpty() || recorder.posts.last().isEmpty()
               ? nullptr
               : recorder.posts.last().first().value<QWidget *>();
}

} // namespace

void tst_CQSOneQuestionItem::initTestCase()
{
    // Subscribed once for the whole run; the recorders live as long as the test object.
    GEosSubscribe("EnsureWidgetVisable", &m_ensureVisible, SLOT(onPost(const QVariantList &)));
    GEosSubscribe("ResetLineEditBorder", &m_resetBorders, SLOT(onPost(const QVariantList &)));
}

void tst_CQSOneQuestionItem::cleanup()
{
    // Clearing the canned answer keeps a prompt in a later test from being answered by an earlier
    // test's function.
    KivMessageBox::setAnswerFunction(nullptr);
    m_ensureVisible.posts.clear();
    m_resetBorders.posts.clear();
    QToolTip::hideText();
    // hiding a tip need not take effect at once, hence the polling; a tip left over would falsify
    // the isVisible checks in checkTips.
    QTRY_VERIFY(!QToolTip::isVisible());
}

// Blank means non-empty and made only of space, tab or line feed: an empty string is not blank,
// nor is a carriage return or U+3000, and any other character anywhere makes the text not blank.
void tst_CQSOneQuestionItem::isBlankText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one space") << QStringLiteral(" ") << true;
    QTest::newRow("spaces") << QStringLiteral("    ") << true;
    QTest::newRow("tabs") << QStringLiteral("\t\t") << true;
    QTest::newRow("line feeds") << QStringLiteral("\n\n") << true;
    QTest::newRow("mixed") << QStringLiteral(" \t\n ") << true;
    QTest::newRow("leading blanks before text") << QStringLiteral("  \tq") << false;
    QTest::newRow("trailing blanks after text") << QStringLiteral("q  ") << false;
    QTest::newRow("full-width space") << QStringLiteral("\u3000") << false;
    QTest::newRow("carriage return") << QStringLiteral("\r") << false;
}

void tst_CQSOneQuestionItem::isBlankText()
{
    QFETCH(QString, text);
    QFETCH(bool, blank);
    // The leading :: picks the free function rather than this slot of the same name.
    QCOMPARE(::isBlankText(text), blank);
}

// Each image the form uses must exist in the resources at its exact size: 15×15 for the close
// images and 14×14 for the radio and multi marks.
void tst_CQSOneQuestionItem::formImages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("close_nor") << QStringLiteral("close_nor") << QSize(15, 15);
    QTest::newRow("close_hov") << QStringLiteral("close_hov") << QSize(15, 15);
    for (const char *name : {"radio_nor", "radio_checked", "multi_nor", "multi_checked"})
        QTest::newRow(name) << QString::fromLatin1(name) << QSize(14, 14);
}

void tst_CQSOneQuestionItem::formImages()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage image(QStringLiteral(":/Resources/questionnaire_survey/%1.png").arg(name));
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
}

// Type 0 gives four rows with radio marks, type 1 gives four rows with check boxes, and type 2
// gives no rows and hides the option frame. The rows column also counts the ensure-visible posts,
// one per new row.
void tst_CQSOneQuestionItem::newBlock_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("radioMarks");
    QTest::newRow("single choice") << 0 << QStringLiteral("单选") << 4 << true;
    QTest::newRow("multiple choice") << 1 << QStringLiteral("多选") << 4 << false;
    QTest::newRow("question and answer") << 2 << QStringLiteral("问答") << 0 << false;
}

void tst_CQSOneQuestionItem::newBlock()
{
    QFETCH(int, type);
    QFETCH(QString, typeText);
    QFETCH(int, rows);
    QFETCH(bool, radioMarks);

    CQSOneQuestionItem block(type, nullptr);
    // ::typeText is the helper, not the fetched string of the same name.
    QCOMPARE(::typeText(block), typeText);
    QVERIFY(!block.isModified());
    const QList<CQSOneOptionItem *> options = optionRows(block);
    QCOMPARE(options.size(), rows);
    // isVisibleTo(&block) judges visibility relative to the block, so this works without showing
    // the window.
    QCOMPARE(block.findChild<QFrame *>(QStringLiteral("optionOperFrame"))->isVisibleTo(&block), type != 2);
    // Only a single choice block owns a QButtonGroup.
    QCOMPARE(block.buttonGroup() != nullptr, type == 0);
    // Each new option row asks to be scrolled into view.
    QCOMPARE(m_ensureVisible.posts.size(), rows);

    const QStringList letters = {QStringLiteral("A："), QStringLiteral("B："), QStringLiteral("C："),
                                 QStringLiteral("D：")};
    for (int i = 0; i < options.size(); ++i) {
        QCOMPARE(letter(options.at(i)), letters.at(i));
        QCOMPARE(radio(options.at(i))->isVisibleTo(&block), radioMarks);
        QCOMPARE(checkBox(options.at(i))->isVisibleTo(&block), !radioMarks);
        QVERIFY(!options.at(i)->isChecked());
        // In a single choice block every radio joins the block's group, which is what makes the
        // marks exclusive.
        if (type == 0)
            QCOMPARE(radio(options.at(i))->group(), block.buttonGroup());
    }
    // The option buttons keep the form's state, the one for four options.
    QVERIFY(button(block, "addOptionBtn")->isEnabled());
    QVERIFY(button(block, "removeOptionBtn")->isEnabled());
    QCOMPARE(button(block, "removeOptionBtn")->toolTip(), QString());
    QCOMPARE(iconPath(button(block, "addOptionBtn")), QStringLiteral("add_nor"));
    QCOMPARE(iconPath(button(block, "removeOptionBtn")), QStringLiteral("delete_nor"));
}

// In a single choice block, clicking a second radio unchecks the first through the shared group,
// and any mark sets the modified flag. In a multiple choice block all four check boxes can be
// checked together.
void tst_CQSOneQuestionItem::singleChoiceMarksAreExclusive()
{
    CQSOneQuestionItem single(0, nullptr);
    QList<CQSOneOptionItem *> options = optionRows(single);
    radio(options.at(0))->click();
    QVERIFY(options.at(0)->isChecked());
    QVERIFY(single.isModified());
    radio(options.at(1))->click();
    QVERIFY(!options.at(0)->isChecked());
    QVERIFY(options.at(1)->isChecked());

    CQSOneQuestionItem multiple(1, nullptr);
    options = optionRows(multiple);
    for (CQSOneOptionItem *row : options)
        checkBox(row)->click();
    for (CQSOneOptionItem *row : options)
        QVERIFY(row->isChecked());
    QVERIFY(multiple.isModified());
}

// target is the row count reached by clicking, within the limits of two and ten. At two, remove is
// disabled with the fewest tip and the delete_ban icon; at ten, add is disabled with the most tip
// and the add_disabled icon; between them both buttons are enabled with no tip. lastLetter is the
// final row's letter, so nine rows end at I.
void tst_CQSOneQuestionItem::optionButtons_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("addEnabled");
    QTest::addColumn<QString>("addTip");
    QTest::addColumn<QString>("addIcon");
    QTest::addColumn<bool>("removeEnabled");
    QTest::addColumn<QString>("removeTip");
    QTest::addColumn<QString>("removeIcon");
    QTest::addColumn<QString>("lastLetter");

    const QString noTip;
    const QString fewest = QStringLiteral("最少保留2个选项");
    const QString most = QStringLiteral("最多支持10个选项");
    QTest::newRow("single, down to 2") << 0 << 2 << true << noTip << "add_nor" << false << fewest << "delete_ban"
                                       << QStringLiteral("B：");
    QTest::newRow("multiple, down to 3") << 1 << 3 << true << noTip << "add_nor" << true << noTip << "delete_nor"
                                         << QStringLiteral("C：");
    QTest::newRow("single, up to 9") << 0 << 9 << true << noTip << "add_nor" << true << noTip << "delete_nor"
                                     << QStringLiteral("I：");
    QTest::newRow("multiple, up to 10") << 1 << 10 << false << most << "add_disabled" << true << noTip
                                        << "delete_nor" << QStringLiteral("J：");
}

void tst_CQSOneQuestionItem::optionButtons()
{
    QFETCH(int, type);
    QFETCH(int, target);
    QFETCH(bool, addEnabled);
    QFETCH(QString, addTip);
    QFETCH(QString, addIcon);
    QFETCH(bool, removeEnabled);
    QFETCH(QString, removeTip);
    QFETCH(QString, removeIcon);
    QFETCH(QString, lastLetter);

    CQSOneQuestionItem block(type, nullptr);
    CQSStyleButton *add = button(block, "addOptionBtn");
    CQSStyleButton *remove = button(block, "removeOptionBtn");
    // Cleared so the four posts from building the block drop out and only the clicks' posts
    // remain.
    m_ensureVisible.posts.clear();
    while (optionRows(block).size() < target)
        QTest::mouseClick(add, Qt::LeftButton);
    while (optionRows(block).size() > target)
        QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(block.isModified());
    // Only growing past four adds rows, so only then are there new scroll posts to inspect.
    if (target > 4) {
        // The scroll goes to the button last, so it stays in view.
        QCOMPARE(postedWidget(m_ensureVisible), static_cast<QWidget *>(add));
    }

    QCOMPARE(add->isEnabled(), addEnabled);
    QCOMPARE(add->toolTip(), addTip);
    QCOMPARE(iconPath(add), addIcon);
    QCOMPARE(remove->isEnabled(), removeEnabled);
    QCOMPARE(remove->toolTip(), removeTip);
    QCOMPARE(iconPath(remove), removeIcon);
    QCOMPARE(letter(optionRows(block).last()), lastLetter);

    // A disabled button holds the count at its limit.
    QTest::mouseClick(addEnabled ? remove : add, Qt::LeftButton);
    if (!addEnabled || !removeEnabled)
        QCOMPARE(optionRows(block).size(), target);

    // The rows keep their letters in order, without gaps.
    const QList<CQSOneOptionItem *> rows = optionRows(block);
    // QChar(u'A' + i) gives the expected letter, so i = 2 expects C followed by the full-width
    // colon.
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(letter(rows.at(i)), QString(QChar(u'A' + i)) + QStringLiteral("："));
}

// Starting with four rows, removing one leaves focus on row A. The removal that reaches two rows
// still leaves focus right after the click but takes it later, so the block clears focus in a
// deferred step.
void tst_CQSOneQuestionItem::firstOptionLosesFocusAtTwo()
{
    CQSOneQuestionItem block(0, nullptr);
    // Keyboard focus exists only in an active window, so the block is shown and activated first.
    block.show();
    QApplication::setActiveWindow(&block);
    QVERIFY(QTest::qWaitForWindowActive(&block));
    QLineEdit *first = optionField(optionRows(block).first());
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());

    // click() leaves the focus alone, so only the block's own step can take it.
    button(block, "removeOptionBtn")->click();
    // Three rows remain here, above the two-row point, so focus must stay.
    QVERIFY(first->hasFocus());
    button(block, "removeOptionBtn")->click();
    QVERIFY(first->hasFocus());
    QTRY_VERIFY(!first->hasFocus());
}

// answer is what the stubbed message box returns. Only Ok leads to the delete signal; Cancel, and
// the row named closed that returns 0, emit nothing.
void tst_CQSOneQuestionItem::deletePrompt_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("emitted");
    QTest::newRow("确定") << KivMessageBox::Ok << 1;
    QTest::newRow("取消") << KivMessageBox::Cancel << 0;
    QTest::newRow("closed") << 0 << 0;
}

void tst_CQSOneQuestionItem::deletePrompt()
{
    QFETCH(int, answer);
    QFETCH(int, emitted);

    // Parent geometry for the prompt, which must be centred on it to within 2 pixels of Manhattan
    // distance.
    QWidget dialog;
    dialog.setGeometry(200, 150, 602, 532);
    CQSOneQuestionItem block(1, nullptr);
    block.setDialog(&dialog);
    QSignalSpy deleted(&block, &CQSOneQuestionItem::sigDeleteCurQuestionItem);

    struct
    {
        QString text, title, ok, cancel;
        bool cancelShown = false;
        QPoint centre;
    } seen;
    int prompts = 0;
    // Instead of running the box modally, this records the box's texts, whether cancel is visible
    // to it and its centre, then returns the canned answer. prompts ensures one click shows
    // exactly one prompt.
    KivMessageBox::setAnswerFunction([&](KivMessageBox &box) {
        ++prompts;
        seen.text = box.findChild<QLabel *>(QStringLiteral("textLabel"))->text();
        seen.title = box.findChild<QLabel *>(QStringLiteral("titleLabel"))->text();
        seen.ok = box.findChild<QPushButton *>(QStringLiteral("okButton"))->text();
        seen.cancel = box.findChild<QPushButton *>(QStringLiteral("cancelButton"))->text();
        seen.cancelShown = box.findChild<QPushButton *>(QStringLiteral("cancelButton"))->isVisibleTo(&box);
        seen.centre = box.geometry().center();
        return answer;
    });
    QTest::mouseClick(block.findChild<QPushButton *>(QStringLiteral("deleteItemBtn")), Qt::LeftButton);

    QCOMPARE(prompts, 1);
    QCOMPARE(seen.text, QStringLiteral("您确定要删除此题目吗？"));
    // Trimmed, so padding around the title text is allowed.
    QCOMPARE(seen.title.trimmed(), QStringLiteral("提示"));
    QCOMPARE(seen.ok, QStringLiteral("确定"));
    QCOMPARE(seen.cancel, QStringLiteral("取消"));
    QVERIFY(seen.cancelShown);
    QVERIFY((seen.centre - dialog.geometry().center()).manhattanLength() <= 2);
    QCOMPARE(deleted.size(), emitted);
}

// Each row fills a single choice block with the question and the second option. When both are bad,
// checkInput must fail on the question first. The value keep leaves the failing field as it is;
// any other value makes the field valid before the tip step runs, so that step must show no tip.
void tst_CQSOneQuestionItem::checkTips_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("secondOption");
    QTest::addColumn<bool>("questionFails");
    QTest::addColumn<QString>("laterText");
    QTest::addColumn<QString>("tip");

    const QString keep = QStringLiteral("keep");
    QTest::newRow("empty question") << QString() << QStringLiteral("b") << true << keep
                                    << QStringLiteral("题目不能为空");
    QTest::newRow("blank question") << QStringLiteral(" \t ") << QStringLiteral("b") << true << keep
                                    << QStringLiteral("题目不能全为空白字符");
    QTest::newRow("empty option") << QStringLiteral("q") << QString() << false << keep
                                  << QStringLiteral("选项内容不能为空");
    QTest::newRow("blank option") << QStringLiteral("q") << QStringLiteral("\t\t") << false << keep
                                  << QStringLiteral("选项内容不能全为空白字符");
    QTest::newRow("question told before options") << QString() << QString() << true << keep
                                                  << QStringLiteral("题目不能为空");
    QTest::newRow("question valid before the tip") << QString() << QStringLiteral("b") << true
                                                   << QStringLiteral("q") << QString();
    QTest::newRow("option valid before the tip") << QStringLiteral("q") << QStringLiteral(" ") << false
                                                 << QStringLiteral("b") << QString();
}

void tst_CQSOneQuestionItem::checkTips()
{
    QFETCH(QString, question);
    QFETCH(QString, secondOption);
    QFETCH(bool, questionFails);
    QFETCH(QString, laterText);
    QFETCH(QString, tip);

    CQSOneQuestionItem block(0, nullptr);
    fill(block, question, {QStringLiteral("a"), secondOption, QStringLiteral("c"), QStringLiteral("d")});
    CQSOneOptionItem *second = optionRows(block).at(1);
    QLineEdit *bad = questionFails ? questionField(block) : optionField(second);
    // Cleared so postedWidget sees only the post made by checkInput.
    m_ensureVisible.posts.clear();

    QVERIFY(!block.checkInput());
    QCOMPARE(m_resetBorders.posts.size(), 1);
    // A bad question scrolls to its own field, while a bad option scrolls to its whole row.
    QCOMPARE(postedWidget(m_ensureVisible),
             questionFails ? static_cast<QWidget *>(bad) : static_cast<QWidget *>(second));
    QVERIFY(bad->styleSheet().contains(kErrorColour));
    // Only the failing field carries the error colour; every other option field must be free of
    // it.
    for (CQSOneOptionItem *row : optionRows(block)) {
        if (optionField(row) != bad)
            QVERIFY(!optionField(row)->styleSheet().contains(kErrorColour));
    }

    if (laterText != QStringLiteral("keep"))
        bad->setText(laterText);
    // The tip step, as its timer would run it.
    if (questionFails)
        QVERIFY(QMetaObject::invokeMethod(&block, "slotDelayShowTips"));
    else
        QVERIFY(QMetaObject::invokeMethod(second, "delayShowTips"));
    // An empty tip column means the tip step must find the text valid by now and show nothing.
    if (tip.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tip);
    }

    // Editing the field brings its normal style back.
    QTest::keyClick(bad, Qt::Key_X);
    // Any keystroke restores exactly the style normalFieldStyle(331) returns, which drops the
    // error colour.
    QCOMPARE(bad->styleSheet(), normalFieldStyle(331));
}

void tst_CQSOneQuestionItem::textsAreCut_data()
{
    QTest::addColumn<bool>("questionText");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    // Both fields cap at 300 UTF-16 units. A 301st character is dropped, a 300th is taken, and a
    // 450-character paste keeps its first 300. An emoji, two units, typed after 299 characters
    // would reach 301, so nothing is inserted.
    const QString full(300, QLatin1Char('q'));
    const QString almost(299, QLatin1Char('q'));
    const QString x = QStringLiteral("x");
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("question, 301st character") << true << full << x << full;
    QTest::newRow("option, 301st character") << false << full << x << full;
    QTest::newRow("option, 300th character") << false << almost << x << almost + x;
    QTest::newRow("option, long paste") << false << QString() << QString(450, QLatin1Char('p'))
                                        << QString(300, QLatin1Char('p'));
    // A character made of a surrogate pair is never cut in half.
    QTest::newRow("question, pair across the limit") << true << almost << emoji << almost;
}

void tst_CQSOneQuestionItem::textsAreCut()
{
    QFETCH(bool, questionText);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);

    CQSOneQuestionItem block(1, nullptr);
    QLineEdit *field = questionText ? questionField(block) : optionField(optionRows(block).first());
    field->setText(before);
    // setText must not mark the block modified. insert, which Qt treats as an edit, must mark it,
    // even when the cap leaves the text unchanged, as in the 301st-character rows.
    QVERIFY(!block.isModified());
    field->insert(typed);
    QCOMPARE(field->text(), after);
    QVERIFY(block.isModified());
}

// marked holds the row indexes to click, and options is how many rows remain after removing from
// four.
void tst_CQSOneQuestionItem::toQuestion_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<int>("options");
    QTest::newRow("single, second of three marked") << 0 << QList<int>{1} << 3;
    QTest::newRow("multiple, first and third marked") << 1 << QList<int>{0, 2} << 3;
    QTest::newRow("multiple, none marked") << 1 << QList<int>{} << 2;
    QTest::newRow("question and answer") << 2 << QList<int>{} << 0;
}

void tst_CQSOneQuestionItem::toQuestion()
{
    QFETCH(int, type);
    QFETCH(QList<int>, marked);
    QFETCH(int, options);

    CQSOneQuestionItem block(type, nullptr);
    // Clicks remove until options rows remain; a type 2 block has none, so the loop does not run.
    while (optionRows(block).size() > options)
        QTest::mouseClick(button(block, "removeOptionBtn"), Qt::LeftButton);
    // The spaces in the question and the first option check that toQuestion keeps the texts
    // untrimmed. There are three texts, so two remaining rows take only the first two.
    const QStringList texts = {QStringLiteral(" first "), QStringLiteral("second"), QStringLiteral("第三")};
    fill(block, QStringLiteral("  which?"), texts);
    const QList<CQSOneOptionItem *> rows = optionRows(block);
    for (int i : marked) {
        if (type == 0)
            radio(rows.at(i))->click();
        else
            checkBox(rows.at(i))->click();
    }

    const QSharedPointer<QS::Question> question = block.toQuestion();
    QCOMPARE(question->type(), type);
    QCOMPARE(question->content(), QStringLiteral("  which?"));
    QCOMPARE(question->optionCount(), options);
    // Options are keyed 0 to n-1 by row position, index() equals the key, and correctness matches
    // exactly the marked set.
    for (int key = 0; key < options; ++key) {
        const QSharedPointer<QS::Option> option = question->option(key);
        QVERIFY(option);
        QCOMPARE(option->index(), key);
        QCOMPARE(option->content(), texts.at(key));
        QCOMPARE(option->isCorrect(), marked.contains(key));
    }
}

// A stored question loads as it is: 400 characters survive though typing caps at 300, and one
// option is allowed though remove stops at two. Loading sets no modified flag and posts no scroll
// request. With a single row, remove is disabled at its lower limit.
void tst_CQSOneQuestionItem::storedQuestion()
{
    QSharedPointer<QS::Question> stored = QS::createQuestion(0);
    const QString longText(400, QLatin1Char('w'));
    stored->setContent(longText);
    QSharedPointer<QS::Option> only = QS::createOption();
    only->setContent(QStringLiteral("the only one"));
    only->setCorrect(true);
    stored->insertOption(0, only);

    CQSOneQuestionItem block(stored, nullptr);
    QCOMPARE(typeText(block), QStringLiteral("单选"));
    QCOMPARE(questionField(block)->text(), longText);
    const QList<CQSOneOptionItem *> rows = optionRows(block);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(letter(rows.first()), QStringLiteral("A："));
    QCOMPARE(optionField(rows.first())->text(), QStringLiteral("the only one"));
    QVERIFY(rows.first()->isChecked());
    QCOMPARE(radio(rows.first())->group(), block.buttonGroup());
    QVERIFY(!block.isModified());
    QVERIFY(m_ensureVisible.posts.isEmpty());

    CQSStyleButton *add = button(block, "addOptionBtn");
    CQSStyleButton *remove = button(block, "removeOptionBtn");
    QVERIFY(add->isEnabled());
    QCOMPARE(add->toolTip(), QString());
    QVERIFY(!remove->isEnabled());
    QCOMPARE(remove->toolTip(), QStringLiteral("最少保留2个选项"));
    QCOMPARE(iconPath(remove), QStringLiteral("delete_ban"));

    // Touching an option counts as a change of the block.
    QTest::keyClick(optionField(rows.first()), Qt::Key_X);
    QVERIFY(block.isModified());
    // toQuestion reads the current field text, so the typed x appears at the end of the option.
    QCOMPARE(block.toQuestion()->option(0)->content(), QStringLiteral("the only onex"));
}

QTEST_MAIN(tst_CQSOneQuestionItem)
#include "tst_CQSOneQuestionItem.moc"
