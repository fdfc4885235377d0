// Label: widget
#include "VelaRunoOnlineQuestionWidget.h"

#include "BusRecorder.h"
#include "CQSMainWidget.h"
#include "CRedFrame.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "SendRecorder.h"
#include "TextSplitting.h"
#include "VelaRunoMessage.h"
#include "VelaRunoOnlineAnswerWidget.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {
// Asker id given to every row, so the expected answer payload's questionUserId and the private
// chat post can both check it.
const QString kAsker = QStringLiteral("student03");

// A shown question row with the handles a test needs.
struct Row
{
    // The defaults give a row with question id q-1 and index 7, which the header test expects to
    // show as "Q7.". The width of 265 fixes the room that the question and answer texts are split
    // for, so the line counts in the tests depend on it.
    explicit Row(const QString &id = QStringLiteral("q-1"), const QString &name = QStringLiteral("陈晨"),
                 const QString &text = QStringLiteral("为什么?"), int index = 7)
        : widget(index)
    {
        widget.setQuestion(id, kAsker, name, text);
        widget.resize(265, widget.sizeHint().height());
        widget.show();
    }
    template<typename T = QWidget>
    T *child(const char *name) const
    {
        // Looks a child up by its object name anywhere under the row; it gives null if no child of
        // that type has the name.
        return widget.findChild<T *>(QLatin1String(name));
    }
    QTextEdit *editor() const { return child<QTextEdit>("textEdit"); }
    QPushButton *replyButton() const { return child<QPushButton>("pushButton"); }
    QPushButton *publishButton() const { return child<QPushButton>("pushButton_notice"); }
    QPushButton *privateButton() const { return child<QPushButton>("pushButton_pri"); }
    QWidget *replyArea() const { return widget.replyWidget(); }
    QLabel *limit() const { return child<QLabel>("maxwords"); }
    CRedFrame *frame() const
    {
        // Looks only at the editor's direct children and takes the first that is a CRedFrame,
        // giving null until over-limit text has made one.
        for (QWidget *c : editor()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (auto *f = dynamic_cast<CRedFrame *>(c))
                return f;
        }
        return nullptr;
    }
    void openEditor() const { replyButton()->click(); }
    void send(const QString &text) const
    {
        editor()->setPlainText(text);
        child<QToolButton>("toolButton")->click();
    }
    // The three action buttons a user can see, by name.
    QStringList shownButtons() const
    {
        QStringList shown;
        // Checked in the order reply, private, publish, so tests compare the visible names in that
        // order.
        for (QPushButton *b : {replyButton(), privateButton(), publishButton()}) {
            if (b->isVisible())
                shown << b->objectName();
        }
        return shown;
    }
    void hover() const
    {
        QEvent enter(QEvent::Enter);
        // The event goes straight to the widget's handler and is done on return. The cast is
        // needed because this helper is const while the handler takes a non-const widget.
        QCoreApplication::sendEvent(const_cast<VelaRunoOnlineQuestionWidget *>(&widget), &enter);
    }
    void leave() const
    {
        QEvent leaveEvent(QEvent::Leave);
        QCoreApplication::sendEvent(const_cast<VelaRunoOnlineQuestionWidget *>(&widget), &leaveEvent);
    }
    // A row counts as published only by the publish button's text, so a style change alone does
    // not count.
    bool published() const { return publishButton()->text() == QLatin1String("already publish"); }

    VelaRunoOnlineQuestionWidget widget;
};

// Builds the answer message a send is expected to produce. The sender is the logged-in user set in
// initTestCase, and isPrivate is an integer 0 or 1.
QJsonObject answerPayload(const QString &questionId, const QString &content, int isPrivate)
{
    const QJsonObject value{{"questionId", questionId}, {"content", content},  {"userId", "teacher01"},
                            {"userName", "Wang <b>"},    {"isPrivate", isPrivate}, {"questionUserId", kAsker}};
    return QJsonObject{{"action", "answer"}, {"value", value}};
}

QJsonObject parsed(const QString &payload)
{
    // Text that does not parse gives an empty object, so a compare against an expected payload
    // then fails.
    return QJsonDocument::fromJson(payload.toUtf8()).object();
}

// Lines a text of n times c needs at width in the font.
int linesOf(QChar c, int n, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    int per = 0;
    // Counts how many characters fit strictly inside the width. For example, with 10-pixel
    // characters and a width of 100, ten take exactly 100 and fail, so per is 9.
    while (metrics.horizontalAdvance(QString(per + 1, c)) < width)
        ++per;
    // Rounds up: 60 characters at 9 a line give (60 + 8) / 9 = 7 lines, and a text that fits on
    // one line gives 1.
    return n <= per ? 1 : (n + per - 1) / per;
}
} // namespace

class tst_VelaRunoOnlineQuestionWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void header();
    void questionText_data();
    void questionText();
    void splitLinesShowWhole_data();
    void splitLinesShowWhole();
    void linesBreakBetweenWords_data();
    void linesBreakBetweenWords();
    void viewerTextsCut();
    void send_data();
    void send();
    void enterAtTheEndSends();
    void limitWatch();
    void privateChoiceCarriesOver();
    void notLive();
    void publish();
    void publishedElsewhere();
    void answersShown();
    void hoverButtons();
    void privateChat();
    void cancel();

private:
    // Texts of the message boxes shown during a test, filled by the answer function from
    // initTestCase and cleared in init.
    QStringList m_warnings;
};

void tst_VelaRunoOnlineQuestionWidget::initTestCase()
{
    // Sends go through the hub, as in the program.
    QVERIFY(VelaRunoMessage::instance());
    // Logs in as teacher01, which is the userId every expected answer payload carries.
    const QJsonObject login{{"user", QJsonObject{{"id", "teacher01"}, {"name", "Wang <b>"}, {"sessionId", "s"}}}};
    CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(QJsonDocument(login).toJson()));
    // Every message box is answered Ok at once so none blocks the test. Only labels starting with
    // "The " are recorded, which keeps the warning text and drops other labels.
    KivMessageBox::setAnswerFunction([this](KivMessageBox &box) {
        // The text, not the title.
        for (QLabel *l : box.findChildren<QLabel *>()) {
            if (l->text().startsWith(QLatin1String("The ")))
                m_warnings << l->text();
        }
        return KivMessageBox::Ok;
    });
}

void tst_VelaRunoOnlineQuestionWidget::init()
{
    // Each test starts with the live running. Otherwise opening an editor only shows the warning
    // checked in notLive.
    CRoomInfo::instance()->setPublishing(true);
    m_warnings.clear();
}

void tst_VelaRunoOnlineQuestionWidget::cleanup()
{
    // The last private choice is the process's; every test starts public.
    CRoomInfo::instance()->setPublishing(true);
    // The reset needs a real send with the box unticked, because privateChoiceCarriesOver shows
    // that the choice follows the last send. Publishing is set first so the send is not refused.
    Row row;
    row.openEditor();
    row.child<QCheckBox>("checkBox")->setChecked(false);
    row.send(QStringLiteral("reset"));
}

void tst_VelaRunoOnlineQuestionWidget::header()
{
    // The name holds markup and an ampersand and is far too long, so one row checks both
    // plain-text display and cutting.
    Row row(QStringLiteral("q-1"), QStringLiteral("<b>Bo</b> & a very long name indeed"));
    QCOMPARE(row.child<QLabel>("questionIndex")->text(), QStringLiteral("Q7."));
    QLabel *name = row.child<QLabel>("teacherName");
    // The asker's name shows as typed, never as markup.
    QCOMPARE(name->textFormat(), Qt::PlainText);
    const QString full = QStringLiteral("<b>Bo</b> & a very long name indeed");
    // Cut to the label's own room in the label's own font: a name of the
    // usual length shows whole.
    QCOMPARE(name->text(), name->fontMetrics().elidedText(full + QLatin1Char(':'), Qt::ElideRight, 150));
    QVERIFY(name->fontMetrics().horizontalAdvance(QStringLiteral("Xiao Wang Lei:")) <= 150);
    QVERIFY(name->text().startsWith(QStringLiteral("<b>")));
    QVERIFY(name->text().endsWith(QChar(0x2026)));
    // The tooltip carries the whole name, turned into rich text that shows its brackets literally.
    QCOMPARE(name->toolTip(), Qt::convertFromPlainText(full));
    // Only the hover shows the buttons.
    QCOMPARE(row.shownButtons(), QStringList());
    QVERIFY(row.replyArea()->isHidden());
}

void tst_VelaRunoOnlineQuestionWidget::questionText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("short") << "why?" << "why?";
    QTest::newRow("brackets and quotes literal") << "a<b>\"c\"</b>" << "a<b>\"c\"</b>";
    // A character reference in the question is expected to show as the character it names, unlike
    // the literal brackets in the row above.
    QTest::newRow("a character reference names its character") << "x &amp; y &lt;" << "x & y <";
    // Sixty wide letters are chosen to need more than one line; the check at the end of
    // questionText makes sure of that.
    QTest::newRow("three lines") << QString(60, QLatin1Char('m')) << QString(60, QLatin1Char('m'));
    QTest::newRow("many Chinese lines") << QString(90, QChar(0x95ee)) << QString(90, QChar(0x95ee));
}

void tst_VelaRunoOnlineQuestionWidget::questionText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);

    Row row(QStringLiteral("q-1"), QStringLiteral("Bo"), text);
    QTextEdit *view = row.child<QTextEdit>("textEdit_question");
    QCOMPARE(view->toPlainText().remove(QLatin1Char('\n')), shown);
    const QChar c = text.at(0);
    // Split for the box the row leaves, less a margin each side.
    const int lines = text.count(c) == text.size() ? linesOf(c, text.size(), view->font(), view->width() - 6) : 1;
    QCOMPARE(view->document()->blockCount(), lines);
    // The height is 21 per line plus 5, but never under 28. One line gives 26, raised to 28; three
    // lines give 68.
    QCOMPARE(view->height(), qMax(28, 21 * lines + 5));
    if (text.size() == 60)
        QVERIFY2(lines >= 2, "a text meant to wrap");
}

void tst_VelaRunoOnlineQuestionWidget::splitLinesShowWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("English words")
        << "What is the difference between a process and a thread, and when should I use each of them?";
    QTest::newRow("wide letters") << QString(60, QLatin1Char('m'));
    QTest::newRow("Chinese") << QString(90, QChar(0x95ee));
}

// Each line of the split question shows as one line in the box: none of
// them wraps a second time.
void tst_VelaRunoOnlineQuestionWidget::splitLinesShowWhole()
{
    QFETCH(QString, text);

    Row row(QStringLiteral("q-1"), QStringLiteral("Bo"), text);
    QTextEdit *view = row.child<QTextEdit>("textEdit_question");
    // Splits the text the same way for the same width, passing that width for both width
    // arguments, so the expected line count matches the box.
    const QStringList lines = splitTextAtWords(text, view->font(), view->width() - 6, view->width() - 6);
    QVERIFY(lines.size() >= 2);
    QCOMPARE(view->document()->blockCount(), lines.size());
    // Asking for the size makes the document lay itself out, so every block's layout has its lines
    // counted before the loop reads them.
    view->document()->size();
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
}

void tst_VelaRunoOnlineQuestionWidget::linesBreakBetweenWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("question of the class")
        << "Could you please explain the last example of the class once more? I did not get it the first time, "
           "sorry. Will the recording be online after the class?";
    QTest::newRow("asked again") << "Teacher, can you show the slide about the second law again? It went by fast "
                                    "and I could not copy it all down. Thanks a lot, and could you repeat it again?";
    QTest::newRow("mixed") << "老师，请问第二个例子的 answer 是什么？我没有听清楚 the last part of the lesson again.";
}

// A line ends only where the text may break: the question's lines and an
// answer's lines never cut a word in two.
void tst_VelaRunoOnlineQuestionWidget::linesBreakBetweenWords()
{
    QFETCH(QString, text);
    Row row(QStringLiteral("q-1"), QStringLiteral("Bo"), text);
    // The answer gets the same text so that both of the row's splitters are checked on one input.
    row.widget.addAnswer(QStringLiteral("q-1"), QStringLiteral("teacher01"), QStringLiteral("Wang"), text, 0);

    QStringList questionLines;
    QTextDocument *document = row.child<QTextEdit>("textEdit_question")->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        questionLines << block.text();
    auto *answer = row.widget.findChild<VelaRunoOnlineAnswerWidget *>();
    QVERIFY(answer);
    // An answer's lines are the firstLine label followed by the unnamed labels directly under the
    // answer, in child order.
    QStringList answerLines{answer->findChild<QLabel *>(QStringLiteral("firstLine"))->text()};
    for (QLabel *line : answer->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (line->objectName().isEmpty())
            answerLines << line->text();
    }
    for (const QStringList &lines : {questionLines, answerLines}) {
        QVERIFY(lines.size() >= 3);
        // The question box shows no blank at a line's start.
        QCOMPARE(lines.join(QString()).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
        int at = 0;
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        for (int i = 0; i + 1 < lines.size(); ++i) {
            // Finds each line's trimmed text from where the last one ended, then steps past it and
            // any blanks after it. The next line must start at a position the line-break finder
            // calls a boundary.
            at = text.indexOf(lines.at(i).trimmed(), at) + lines.at(i).trimmed().size();
            while (at < text.size() && text.at(at) == QLatin1Char(' '))
                ++at;
            breaks.setPosition(at);
            QVERIFY2(breaks.isAtBoundary(), qPrintable(lines.at(i) + QLatin1Char('|') + lines.at(i + 1)));
        }
    }
}

// A viewer's question, answer and name of any length show cut to what the
// reply editor allows, with a mark.
void tst_VelaRunoOnlineQuestionWidget::viewerTextsCut()
{
    const QString mark(QChar(0x2026));
    // A name of 100000 letters and a text of 30000 characters, both well over every limit.
    const QString longName(100000, QLatin1Char('n'));
    const QString longText = QStringLiteral("word ").repeated(6000);
    Row row(QStringLiteral("q-1"), longName, longText);
    row.widget.addAnswer(QStringLiteral("q-1"), QStringLiteral("student09"), longName, longText, 0);

    QString question = row.child<QTextEdit>("textEdit_question")->toPlainText().remove(QLatin1Char('\n'));
    // Only the first 300 characters of the question show, followed by the mark; blanks are ignored
    // because line splitting may drop them.
    QCOMPARE(question.remove(QLatin1Char(' ')), longText.left(300).remove(QLatin1Char(' ')) + mark);
    // The name is cut to the widget's kMaxNameLength letters plus the mark, and the tooltip shows
    // that cut name, not the full one.
    const QString shownName = QString(VelaRunoOnlineQuestionWidget::kMaxNameLength, QLatin1Char('n')) + mark;
    QCOMPARE(row.child<QLabel>("teacherName")->toolTip(), Qt::convertFromPlainText(shownName));

    auto *answer = row.widget.findChild<VelaRunoOnlineAnswerWidget *>();
    QVERIFY(answer);
    QString answerText = answer->findChild<QLabel *>(QStringLiteral("firstLine"))->text();
    for (QLabel *line : answer->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (line->objectName().isEmpty())
            answerText += line->text();
    }
    // The answer's lines joined again give exactly the first 300 characters and the mark, blanks
    // included.
    QCOMPARE(answerText, longText.left(300) + mark);
    QCOMPARE(answer->findChild<QLabel *>(QStringLiteral("roleReplayLabel"))->text(), shownName + QStringLiteral(" answer "));
}

void tst_VelaRunoOnlineQuestionWidget::send_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("privately");
    // A null content means the send is refused, so nothing is recorded and the editor stays open.
    QTest::addColumn<QString>("content"); // null: nothing sent
    QTest::addColumn<bool>("editorOpen");

    // Exactly 300 characters is the longest text accepted; the row below adds one more and is
    // refused.
    const QString three(300, QChar(0x7b54));
    QTest::newRow("public") << "因为" << false << "因为" << false;
    QTest::newRow("private") << "因为" << true << "因为" << false;
    QTest::newRow("trimmed") << "  x  " << false << "x" << false;
    // Both a bare newline and a CR LF pair become one blank each.
    QTest::newRow("inner line breaks become blanks") << "a\nb\r\nc" << false << "a b c" << false;
    QTest::newRow("exactly 300") << three << false << three << false;
    QTest::newRow("301") << three + "x" << false << QString() << true;
    QTest::newRow("blank") << " \n\t " << false << QString() << true;
}

void tst_VelaRunoOnlineQuestionWidget::send()
{
    QFETCH(QString, typed);
    QFETCH(bool, privately);
    QFETCH(QString, content);
    QFETCH(bool, editorOpen);

    Row row;
    // Opening the editor must emit the signal once, with the question id as its first argument.
    QSignalSpy opened(&row.widget, &VelaRunoOnlineQuestionWidget::sigShowBottomWidget);
    row.openEditor();
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("q-1"));
    QVERIFY(row.replyArea()->isVisible());
    row.child<QCheckBox>("checkBox")->setChecked(privately);

    SendRecorder sends;
    row.send(typed);
    QCOMPARE(row.replyArea()->isVisible(), editorOpen);
    if (content.isNull()) {
        QCOMPARE(sends.sends().size(), 0);
        QCOMPARE(row.published(), false);
        return;
    }
    QCOMPARE(sends.actions(), QStringList{"answer"});
    // The whole message is compared as JSON, so no key may be missing, extra or different.
    QCOMPARE(parsed(sends.sends().at(0).payload), answerPayload("q-1", content, privately ? 1 : 0));
    // An integer, as the other clients read it.
    QVERIFY(sends.sends().at(0).payload.contains(QStringLiteral("\"isPrivate\":%1").arg(privately ? 1 : 0)));
    QCOMPARE(row.editor()->toPlainText(), QString());
    // After a successful send the editor is empty and the reply button reads Reply.
    QCOMPARE(row.replyButton()->text(), QStringLiteral("Reply"));
    // A public answer publishes the question; a private one does not.
    QCOMPARE(row.published(), !privately);
}

void tst_VelaRunoOnlineQuestionWidget::enterAtTheEndSends()
{
    Row row;
    row.openEditor();
    SendRecorder sends;
    row.editor()->setFocus();
    QTest::keyClicks(row.editor(), QStringLiteral("ab"));
    // A line break inside the text stays until sending.
    QTest::keyClick(row.editor(), Qt::Key_Left);
    // With the cursor between the two letters, Return only adds a line break and nothing is sent.
    QTest::keyClick(row.editor(), Qt::Key_Return);
    QCOMPARE(sends.sends().size(), 0);
    QCOMPARE(row.editor()->toPlainText(), QStringLiteral("a\nb"));
    QTextCursor cursor = row.editor()->textCursor();
    cursor.movePosition(QTextCursor::End);
    row.editor()->setTextCursor(cursor);
    // Return with the cursor at the end sends, and the earlier line break goes out as a blank.
    QTest::keyClick(row.editor(), Qt::Key_Return);
    QCOMPARE(sends.actions(), QStringList{"answer"});
    QCOMPARE(parsed(sends.sends().at(0).payload), answerPayload("q-1", "a b", 0));
    QVERIFY(row.replyArea()->isHidden());
}

void tst_VelaRunoOnlineQuestionWidget::limitWatch()
{
    Row row;
    row.openEditor();
    QVERIFY(!row.frame());
    // One character over the limit makes the red frame exist, cover the whole editor and show the
    // limit text.
    row.editor()->setPlainText(QString(301, QLatin1Char('a')));
    QVERIFY(row.frame());
    QVERIFY(row.frame()->isVisible());
    QCOMPARE(row.frame()->geometry(), QRect(QPoint(0, 0), row.editor()->size()));
    QVERIFY(row.limit()->isVisible());
    QCOMPARE(row.limit()->text(), QStringLiteral("Maximum 300 characters"));
    // Coming back to the limit hides the frame and the label and empties the label's text; the
    // frame is only hidden, not removed.
    row.editor()->setPlainText(QString(300, QLatin1Char('a')));
    QVERIFY(!row.frame()->isVisible());
    QVERIFY(!row.limit()->isVisible());
    QCOMPARE(row.limit()->text(), QString());
}

void tst_VelaRunoOnlineQuestionWidget::privateChoiceCarriesOver()
{
    Row first(QStringLiteral("q-1"));
    Row second(QStringLiteral("q-2"));
    second.openEditor();
    // Before any private send, a newly opened editor starts unticked.
    QCOMPARE(second.child<QCheckBox>("checkBox")->isChecked(), false);
    second.child<QToolButton>("toolButton_cancel")->click();

    first.openEditor();
    first.child<QCheckBox>("checkBox")->setChecked(true);
    // Sending with the box ticked in one row is what sets the choice for the other rows.
    first.send(QStringLiteral("只给你"));
    // The next editor opened in any row starts ticked.
    second.openEditor();
    QCOMPARE(second.child<QCheckBox>("checkBox")->isChecked(), true);
}

void tst_VelaRunoOnlineQuestionWidget::notLive()
{
    const QString text = QStringLiteral("The current live is over, can not answer the question");
    Row row;
    SendRecorder sends;
    // The live ends after the row is built, so the refusal comes when the editor opens, not when
    // the row is created.
    CRoomInfo::instance()->setPublishing(false);
    row.openEditor();
    QCOMPARE(m_warnings, QStringList{text});
    QVERIFY(row.replyArea()->isHidden());

    // The live ends while the editor is open.
    CRoomInfo::instance()->setPublishing(true);
    row.openEditor();
    QVERIFY(row.replyArea()->isVisible());
    CRoomInfo::instance()->setPublishing(false);
    // The send is refused with the same warning a second time, the editor closes, and nothing is
    // recorded.
    row.send(QStringLiteral("late"));
    QCOMPARE(m_warnings, QStringList({text, text}));
    QVERIFY(row.replyArea()->isHidden());
    QCOMPARE(sends.sends().size(), 0);
    // Hover works again.
    row.hover();
    QCOMPARE(row.shownButtons().size(), 3);
}

void tst_VelaRunoOnlineQuestionWidget::publish()
{
    // An ampersand in the id must reach the payload unchanged.
    Row row(QStringLiteral("q&1"));
    SendRecorder sends;
    row.hover();
    row.publishButton()->click();
    QCOMPARE(sends.actions(), QStringList{"publish_question"});
    QCOMPARE(parsed(sends.sends().at(0).payload),
             QJsonObject({{"action", "publish_question"}, {"value", QJsonObject{{"questionId", "q&1"}}}}));
    QVERIFY(row.published());
    // Once published, the button keeps a highlight colour in its style sheet and stays clickable.
    QVERIFY(row.publishButton()->styleSheet().contains(QStringLiteral("#aad2f7")));
    QVERIFY(row.publishButton()->isEnabled());
    // Away from the row only the published button stays.
    row.leave();
    QCOMPARE(row.shownButtons(), QStringList{"pushButton_notice"});
    // Clicking it again sends again.
    row.publishButton()->click();
    QCOMPARE(sends.named(QStringLiteral("publish_question")).size(), 2);
}

void tst_VelaRunoOnlineQuestionWidget::publishedElsewhere()
{
    Row row(QStringLiteral("Q-9"));
    // Ids are compared case by case, so "q-9" does not match "Q-9", and a notification with no
    // arguments is ignored.
    GEosNotify("notifyQuestionAlreadyPublish", QVariantList{QStringLiteral("q-9")});
    GEosNotify("notifyQuestionAlreadyPublish", QVariantList{});
    // Lets notifications waiting in the event queue arrive before checking that none of them
    // published the row.
    QCoreApplication::processEvents();
    QVERIFY(!row.published());
    GEosNotify("notifyQuestionAlreadyPublish", QVariantList{QStringLiteral("Q-9")});
    // Waits, since the matching notification may arrive only through the event loop.
    QTRY_VERIFY(row.published());
    row.leave();
    QCOMPARE(row.shownButtons(), QStringList{"pushButton_notice"});
}

void tst_VelaRunoOnlineQuestionWidget::answersShown()
{
    Row row;
    QVERIFY(row.child("widget_answer")->isHidden());
    // A private answer shows the answer area but does not publish the question.
    row.widget.addAnswer(QStringLiteral("q-1"), QStringLiteral("teacher01"), QStringLiteral("Wang"),
                         QStringLiteral("private"), 1);
    QVERIFY(row.child("widget_answer")->isVisible());
    QVERIFY(!row.published());
    // A public answer from another user publishes the row.
    row.widget.addAnswer(QStringLiteral("q-1"), QStringLiteral("assistant01"), QStringLiteral("Lin"),
                         QStringLiteral("public"), 0);
    QVERIFY(row.published());
    // In arrival order, one under the other.
    auto *list = row.child("widget_answer")->findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
    QCOMPARE(list->count(), 2);
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemAt(i)->widget()->findChild<QLabel *>(QStringLiteral("firstLine"))->text();
    QCOMPARE(texts, QStringList({"private", "public"}));
    // A published row shows all three buttons on hover.
    row.hover();
    QCOMPARE(row.shownButtons().size(), 3);
    row.leave();
    QCOMPARE(row.shownButtons(), QStringList{"pushButton_notice"});
}

void tst_VelaRunoOnlineQuestionWidget::hoverButtons()
{
    Row row;
    row.hover();
    QCOMPARE(row.shownButtons(), QStringList({"pushButton", "pushButton_pri", "pushButton_notice"}));
    // The row's background changes on hover and changes back on leave.
    QCOMPARE(row.widget.styleSheet(), QStringLiteral("QWidget{background:#f0f4ff;}"));
    row.leave();
    QCOMPARE(row.shownButtons(), QStringList());
    QCOMPARE(row.widget.styleSheet(), QStringLiteral("QWidget{background:#f5f8ff;}"));

    // While the editor is open the buttons stay away and the row keeps its look.
    row.hover();
    // Opening the editor from a hovered row hides the buttons. Leaving and hovering again while it
    // is open leaves both the buttons and the hover background as they were.
    row.openEditor();
    QCOMPARE(row.shownButtons(), QStringList());
    row.leave();
    row.hover();
    QCOMPARE(row.shownButtons(), QStringList());
    QCOMPARE(row.widget.styleSheet(), QStringLiteral("QWidget{background:#f0f4ff;}"));
}

void tst_VelaRunoOnlineQuestionWidget::privateChat()
{
    BusRecorder links;
    // Records every post on the linkPriUser topic, so the private button's effect can be checked.
    GEosSubscribe("linkPriUser", &links, SLOT(onPost(const QVariantList &)));
    Row row(QStringLiteral("q-1"), QStringLiteral("<i>陈晨</i>"));
    row.hover();
    row.privateButton()->click();
    QTRY_COMPARE(links.posts.size(), 1);
    // The asker's id and name are posted twice each, with the markup in the name kept as typed.
    QCOMPARE(links.posts.at(0), QVariantList({kAsker, "<i>陈晨</i>", kAsker, "<i>陈晨</i>"}));
}

void tst_VelaRunoOnlineQuestionWidget::cancel()
{
    Row row;
    SendRecorder sends;
    row.openEditor();
    // Text over the limit is typed before cancelling, so the test also checks that the limit label
    // goes away.
    row.editor()->setPlainText(QString(301, QLatin1Char('a')));
    row.child<QToolButton>("toolButton_cancel")->click();
    QVERIFY(row.replyArea()->isHidden());
    QCOMPARE(row.editor()->toPlainText(), QString());
    QVERIFY(row.limit()->isHidden());
    // After a cancel the reply button shows the text checked here, which differs from the Reply
    // text expected after a send.
    QCOMPARE(row.replyButton()->text(), QStringLiteral("回复"));
    QCOMPARE(sends.sends().size(), 0);
    QVERIFY(!row.published());
    row.hover();
    // After a cancel, hovering shows all three buttons again.
    QCOMPARE(row.shownButtons().size(), 3);
}

// Creates the application object the widgets need and runs each private slot as a test, with init
// before and cleanup after each one.
QTEST_MAIN(tst_VelaRunoOnlineQuestionWidget)
#include "tst_VelaRunoOnlineQuestionWidget.moc"
