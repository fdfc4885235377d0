/*
 * Checks the questionnaire preview by storing questionnaires in the data manager of the
 * CQSMainWidget instance, opening a CQSPreviewWidget for a local id inside a shown KivDialog, and
 * reading its child widgets and layouts by object name. Expected line breaks come from
 * CQSMainWidget::splitTextByWidth at the same width and font, so the checks follow the splitter
 * rather than fixed text. Stored questionnaires stay in that shared manager, so cleanup removes
 * every one after each test function and data row.
 */
#include "CQSMainWidget.h"
#include "CQSPreviewWidget.h"
#include "KivDialog.h"
#include "KivTitleWidget.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QUuid>
#include <QtTest>

// The read-only view of one questionnaire in its hosting dialog: the title
// in the dialog and the header, the question blocks and their options.
class tst_CQSPreviewWidget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void dialogTitle_data();
    void dialogTitle();
    void noQuestionsShowsTheHeaderAlone();
    void questionAndAnswerHasNoOptions();
    void optionsWithLettersAndBoldCorrectOnes();
    void headerHeights_data();
    void headerHeights();
    void unknownIdShowsAnEmptyQuestionnaire();
    void everyQuestionInOrder_data();
    void everyQuestionInOrder();
};

namespace {

// Every test stores and removes through this one manager, owned by the main widget's instance, so
// entries outlive a test until cleanup clears them.
QSharedPointer<QS::QuestionnaireDataManager> manager()
{
    return CQSMainWidget::instance()->dataManager();
}

// A 12 px font, plain or bold, used to compute the expected line splits; the comparisons only hold
// while it matches the font the preview lays its lines out with.
QFont previewFont(bool bold = false)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    font.setBold(bold);
    return font;
}

// The shortest text of repeated words that needs that many lines of the width.
QString textOfLines(int lines, int width, bool bold = false)
{
    // Starts from empty text and appends the phrase until the splitter reports at least the
    // requested number of lines, so a larger count yields a longer text.
    QString text;
    while (CQSMainWidget::splitTextByWidth(text, previewFont(bold), width).size() < lines)
        text += QStringLiteral("问卷 words ");
    return text;
}

// Builds a question that is not stored anywhere; store() inserts it into a questionnaire.
QSharedPointer<QS::Question> question(int type, int index, const QString &content)
{
    QSharedPointer<QS::Question> made = QS::createQuestion(type);
    made->setIndex(index);
    made->setContent(content);
    return made;
}

// The option goes in at the same position as its own index, so callers pass 0, 1, 2 in order to
// keep positions and indexes alike.
void addOption(const QSharedPointer<QS::Question> &to, int index, const QString &content, bool correct)
{
    QSharedPointer<QS::Option> option = QS::createOption();
    option->setIndex(index);
    option->setContent(content);
    option->setCorrect(correct);
    to->insertOption(index, option);
}

QSharedPointer<QS::Questionnaire> store(const QString &title, const QList<QSharedPointer<QS::Question>> &questions)
{
    // A fresh braced UUID for each call, so every stored questionnaire is a new entry in the
    // manager and no test reuses another's id.
    const QString localId = QUuid::createUuid().toString(QUuid::WithBraces);
    QSharedPointer<QS::Questionnaire> made = QS::createQuestionnaire(localId);
    made->setTitle(title);
    // Questions are inserted at positions 0 to n-1 in list order; everyQuestionInOrder checks that
    // the preview keeps this order.
    for (int i = 0; i < questions.size(); ++i)
        made->insertQuestion(i, questions.at(i));
    manager()->addQuestionnaire(localId, made);
    return made;
}

// The preview in its own dialog, as the list opens it.
struct PreviewHost
{
    // The dialog member is declared before preview, so it is constructed first and &dialog is
    // already a live parent here; the preview is its child and goes away with the host.
    explicit PreviewHost(const QString &localId)
        : preview(new CQSPreviewWidget(localId, &dialog))
    {
        dialog.setContentWidget(preview);
        // A fixed size and a real show give the layouts actual geometry, which the header and
        // frame height checks depend on.
        dialog.resize(562, 532);
        dialog.show();
    }

    QString title() const
    {
        // The dialog's own title label, trimmed, which holds the possibly shortened title and the
        // count suffix.
        return dialog.titleWidget()->findChild<QLabel *>(QStringLiteral("titleLabel"))->text().trimmed();
    }
    QWidget *header() const { return preview->findChild<QWidget *>(QStringLiteral("widget")); }
    // The line labels of a layout, in order.
    static QStringList lines(QLayout *layout)
    {
        // Collects the text of QLabel items only, in layout order; items that hold no label add
        // nothing.
        QStringList texts;
        for (int i = 0; i < layout->count(); ++i) {
            if (auto *label = qobject_cast<QLabel *>(layout->itemAt(i)->widget()))
                texts << label->text();
        }
        return texts;
    }
    // The header's vertical layout holds one label per title line.
    QStringList titleLines() const { return lines(header()->findChild<QLayout *>(QStringLiteral("verticalLayout"))); }
    QList<QWidget *> questionBlocks() const
    {
        // Every question block under the preview, found recursively by the object name each block
        // carries.
        return preview->findChildren<QWidget *>(QStringLiteral("PreviewQuestionForm"));
    }
    QList<QWidget *> optionBlocks(QWidget *question) const
    {
        return question->findChildren<QWidget *>(QStringLiteral("PreviewOptionForm"));
    }

    // Held by value with no parent, so it is destroyed when the host leaves scope at the end of
    // each test.
    KivDialog dialog{false, nullptr};
    CQSPreviewWidget *preview;
};

} // namespace

void tst_CQSPreviewWidget::cleanup()
{
    // Removing each stored questionnaire keeps later tests, including the unknown id one, from
    // seeing earlier data.
    for (const QSharedPointer<QS::Questionnaire> &questionnaire : manager()->questionnaires())
        manager()->removeQuestionnaire(questionnaire->localId());
}

void tst_CQSPreviewWidget::dialogTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("expected");

    // Ten CJK and ten Latin characters, twenty in all; the 21-character row shows both kinds count
    // one each toward the cut.
    const QString twenty = QStringLiteral("一二三四五六七八九十abcdefghij");
    QTest::newRow("20 characters") << twenty << 3 << twenty + QStringLiteral("(3/20)");
    // One character over: the dialog title keeps the first twenty and adds "..." before the count,
    // e.g. twenty + "k" becomes twenty + "...(1/20)".
    QTest::newRow("21 characters") << twenty + QStringLiteral("k") << 1 << twenty + QStringLiteral("...(1/20)");
    QTest::newRow("no questions") << QStringLiteral("Empty") << 0 << QStringLiteral("Empty(0/20)");
    // Markup is shown as typed in both the dialog title and the header, not rendered.
    QTest::newRow("markup") << QStringLiteral("<b>x</b>") << 2 << QStringLiteral("<b>x</b>(2/20)");
}

void tst_CQSPreviewWidget::dialogTitle()
{
    QFETCH(QString, title);
    QFETCH(int, questions);
    QFETCH(QString, expected);

    QList<QSharedPointer<QS::Question>> list;
    // Question-and-answer questions carry no options, so only their number shows in the title
    // suffix.
    for (int i = 0; i < questions; ++i)
        list << question(QS::QuestionAndAnswer, i, QStringLiteral("Q%1").arg(i));
    PreviewHost host(store(title, list)->localId());
    QCOMPARE(host.title(), expected);
    // The header shows the full title on one line even where the dialog title is shortened.
    QCOMPARE(host.titleLines(), QStringList{title});
    QLayout *titleLayout = host.header()->findChild<QLayout *>(QStringLiteral("verticalLayout"));
    // PlainText on the first header label keeps markup such as "<b>x</b>" visible as characters.
    QCOMPARE(qobject_cast<QLabel *>(titleLayout->itemAt(0)->widget())->textFormat(), Qt::PlainText);
}

void tst_CQSPreviewWidget::noQuestionsShowsTheHeaderAlone()
{
    PreviewHost host(store(QStringLiteral("Nothing asked"), {})->localId());
    QVERIFY(host.questionBlocks().isEmpty());
    QCOMPARE(host.titleLines(), QStringList{QStringLiteral("Nothing asked")});
    // A header with a single title line is 52 px high; headerHeights checks how it grows.
    QCOMPARE(host.header()->height(), 52);
    QCOMPARE(host.title(), QStringLiteral("Nothing asked(0/20)"));
}

void tst_CQSPreviewWidget::questionAndAnswerHasNoOptions()
{
    PreviewHost host(store(QStringLiteral("Open"), {question(QS::QuestionAndAnswer, 0, QStringLiteral("<i>Why?</i>"))})
                         ->localId());
    // Flushes pending deferred deletions, so an object the preview has scheduled with deleteLater
    // is gone before the findChild checks below; otherwise it could still be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QWidget *> blocks = host.questionBlocks();
    QCOMPARE(blocks.size(), 1);
    // The index 0 is shown as "1.", one above the stored index.
    QCOMPARE(blocks.first()->findChild<QLabel *>(QStringLiteral("seqLabel"))->text(), QStringLiteral("1."));
    QCOMPARE(blocks.first()->findChild<QLabel *>(QStringLiteral("qTypeLabel"))->text(), QStringLiteral("问答"));
    QLayout *textLines = blocks.first()->findChild<QLayout *>(QStringLiteral("verticalLayout_2"));
    QCOMPARE(PreviewHost::lines(textLines), QStringList{QStringLiteral("<i>Why?</i>")});
    auto *line = qobject_cast<QLabel *>(textLines->itemAt(0)->widget());
    QCOMPARE(line->textFormat(), Qt::PlainText);
    QVERIFY(host.optionBlocks(blocks.first()).isEmpty());
    // A question without options gets no option layout at all, not just an empty one.
    QVERIFY(!blocks.first()->findChild<QLayout *>(QStringLiteral("optionLayout")));
}

void tst_CQSPreviewWidget::optionsWithLettersAndBoldCorrectOnes()
{
    // A text that fits one plain line but needs two bold ones.
    QString text = QStringLiteral("Option");
    // Grows the text one "W" at a time while text plus one more "W" still fits a single bold line
    // at 416 px; the extra "W" added next makes it just need two bold lines.
    while (CQSMainWidget::splitTextByWidth(text + QStringLiteral("W"), previewFont(true), 416).size() < 2)
        text += QStringLiteral("W");
    text += QStringLiteral("W");
    // The same text still fits one plain line, so any split of the correct option can only come
    // from its bold font.
    QCOMPARE(CQSMainWidget::splitTextByWidth(text, previewFont(), 416).size(), 1);

    QSharedPointer<QS::Question> choice = question(QS::MultipleChoice, 0, QStringLiteral("Pick"));
    addOption(choice, 0, text, false);
    // Options 0 and 1 share the text and differ only in being correct.
    addOption(choice, 1, text, true);
    addOption(choice, 2, QStringLiteral("<b>plain</b>"), false);
    QSharedPointer<QS::Question> single = question(QS::SingleChoice, 1, QStringLiteral("One"));
    addOption(single, 0, QStringLiteral("yes"), true);
    PreviewHost host(store(QStringLiteral("Choices"), {choice, single})->localId());

    const QList<QWidget *> blocks = host.questionBlocks();
    QCOMPARE(blocks.size(), 2);
    QCOMPARE(blocks.at(0)->findChild<QLabel *>(QStringLiteral("qTypeLabel"))->text(), QStringLiteral("多选"));
    QCOMPARE(blocks.at(1)->findChild<QLabel *>(QStringLiteral("qTypeLabel"))->text(), QStringLiteral("单选"));
    QCOMPARE(blocks.at(1)->findChild<QLabel *>(QStringLiteral("seqLabel"))->text(), QStringLiteral("2."));

    const QList<QWidget *> options = host.optionBlocks(blocks.at(0));
    QCOMPARE(options.size(), 3);
    QStringList letters;
    for (QWidget *option : options)
        letters << option->findChild<QLabel *>(QStringLiteral("label"))->text();
    // Letters follow option position: 0, 1, 2 become "A:", "B:", "C:".
    QCOMPARE(letters, (QStringList{QStringLiteral("A:"), QStringLiteral("B:"), QStringLiteral("C:")}));

    QLayout *plainLines = options.at(0)->findChild<QLayout *>(QStringLiteral("verticalLayout_2"));
    QLayout *boldLines = options.at(1)->findChild<QLayout *>(QStringLiteral("verticalLayout_2"));
    QCOMPARE(PreviewHost::lines(plainLines), QStringList{text});
    // Only the correct option is split with the bold font, giving two lines where the plain option
    // has one.
    QCOMPARE(PreviewHost::lines(boldLines), CQSMainWidget::splitTextByWidth(text, previewFont(true), 416));
    QCOMPARE(PreviewHost::lines(boldLines).size(), 2);
    auto *boldLabel = qobject_cast<QLabel *>(boldLines->itemAt(0)->widget());
    auto *plainLabel = qobject_cast<QLabel *>(plainLines->itemAt(0)->widget());
    QVERIFY(boldLabel->font().bold());
    QVERIFY(!plainLabel->font().bold());
    // Question lines darker than option lines.
    auto *questionLine = qobject_cast<QLabel *>(
        blocks.at(0)->findChild<QLayout *>(QStringLiteral("verticalLayout_2"))->itemAt(0)->widget());
    QCOMPARE(questionLine->text(), QStringLiteral("Pick"));
    // Question text uses #333333 and option text #666666 as the window-text palette colour.
    QCOMPARE(questionLine->palette().color(QPalette::WindowText), QColor(QStringLiteral("#333333")));
    QCOMPARE(plainLabel->palette().color(QPalette::WindowText), QColor(QStringLiteral("#666666")));
    // Option text with markup is kept as one literal line.
    QCOMPARE(PreviewHost::lines(options.at(2)->findChild<QLayout *>(QStringLiteral("verticalLayout_2"))),
             QStringList{QStringLiteral("<b>plain</b>")});
}

void tst_CQSPreviewWidget::headerHeights_data()
{
    QTest::addColumn<int>("titleLines");
    QTest::addColumn<int>("questionLines");
    QTest::addColumn<int>("header");
    QTest::addColumn<int>("questionHeader");

    // One title line gives a 52 px header; one question line gives a 44 px question frame.
    QTest::newRow("one and one") << 1 << 1 << 52 << 44;
    // Going from one to three title lines adds 52 px, 26 per line (52 + 2 × 26 = 104); one more
    // question line adds 26 (44 + 26 = 70).
    QTest::newRow("three title lines, two question lines") << 3 << 2 << 104 << 70;
}

void tst_CQSPreviewWidget::headerHeights()
{
    QFETCH(int, titleLines);
    QFETCH(int, questionLines);
    QFETCH(int, header);
    QFETCH(int, questionHeader);

    // Titles split at 473 px and question text at 451 px; the lines checked below use these same
    // widths.
    const QString title = textOfLines(titleLines, 473);
    const QString content = textOfLines(questionLines, 451);
    PreviewHost host(store(title, {question(QS::QuestionAndAnswer, 0, content)})->localId());
    QCOMPARE(host.titleLines(), CQSMainWidget::splitTextByWidth(title, previewFont(), 473));
    QCOMPARE(host.titleLines().size(), titleLines);
    QCOMPARE(host.header()->height(), header);
    QWidget *block = host.questionBlocks().first();
    QCOMPARE(PreviewHost::lines(block->findChild<QLayout *>(QStringLiteral("verticalLayout_2"))),
             CQSMainWidget::splitTextByWidth(content, previewFont(), 451));
    // The frame named "frame" carries the question header height from the data row.
    QCOMPARE(block->findChild<QFrame *>(QStringLiteral("frame"))->height(), questionHeader);
}

void tst_CQSPreviewWidget::unknownIdShowsAnEmptyQuestionnaire()
{
    // An id never stored still opens a preview: a single empty title line, no blocks and a bare
    // "(0/20)" title.
    PreviewHost host(QStringLiteral("{not-stored}"));
    QCOMPARE(host.titleLines(), QStringList{QString()});
    QVERIFY(host.questionBlocks().isEmpty());
    QCOMPARE(host.title(), QStringLiteral("(0/20)"));
}

void tst_CQSPreviewWidget::everyQuestionInOrder_data()
{
    QTest::addColumn<int>("questions");

    QTest::newRow("three") << 3;
    // A ".qs" file may hold far more than can be published.
    QTest::newRow("2,500") << 2500;
}

void tst_CQSPreviewWidget::everyQuestionInOrder()
{
    QFETCH(int, questions);

    QList<QSharedPointer<QS::Question>> list;
    for (int i = 0; i < questions; ++i) {
        QSharedPointer<QS::Question> choice = question(QS::SingleChoice, i, QStringLiteral("Question %1").arg(i));
        // Four options each, with option 1 marked correct.
        for (int k = 0; k < 4; ++k)
            addOption(choice, k, QStringLiteral("Option %1 of %2").arg(k).arg(i), k == 1);
        list << choice;
    }
    PreviewHost host(store(QStringLiteral("Imported"), list)->localId());

    const QList<QWidget *> blocks = host.questionBlocks();
    QCOMPARE(blocks.size(), questions);
    // First, middle and last blocks: for 3 questions indexes 0, 1, 2; for 2,500 indexes 0, 1250,
    // 2499.
    for (const int i : {0, questions / 2, questions - 1}) {
        QWidget *block = blocks.at(i);
        QCOMPARE(block->findChild<QLabel *>(QStringLiteral("seqLabel"))->text(), QStringLiteral("%1.").arg(i + 1));
        QCOMPARE(PreviewHost::lines(block->findChild<QLayout *>(QStringLiteral("verticalLayout_2"))),
                 QStringList{QStringLiteral("Question %1").arg(i)});
        QCOMPARE(host.optionBlocks(block).size(), 4);
    }
    // Laid out one under the other, in the questionnaire's order.
    QLayout *column = host.preview->findChild<QLayout *>(QStringLiteral("verticalLayout_4"));
    // The column holds one item beyond the blocks; the blocks fill items 0 to n-1 in stored order.
    QCOMPARE(column->count(), questions + 1);
    for (int i = 0; i < questions; ++i)
        QCOMPARE(column->itemAt(i)->widget(), blocks.at(i));
}

// Creates the application object and runs each private slot with its data rows; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_CQSPreviewWidget)
#include "tst_CQSPreviewWidget.moc"
