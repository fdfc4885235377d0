/*
 * Drives the questionnaire editor with real clicks and key presses inside a KivDialog, then checks
 * both its widgets and the questionnaires held by the shared data manager. Each test builds an
 * EditorHost. The host parents the editor to a dialog, records the editor's finish and close
 * signals in order, and finds child widgets by object name. Message boxes are answered by a static
 * function installed on KivMessageBox, which the helpers set and cleanup clears. cleanup also
 * empties the data manager and hides any tooltip, so every test starts with no stored
 * questionnaires.
 */
#include "CQSCreatedWiget.h"
#include "CQSMainWidget.h"
#include "CQSOneOptionItem.h"
#include "CQSOneQuestionItem.h"
#include "CQSStyleButton.h"
#include "KivDialog.h"
#include "KivMessageBox.h"
#include "KivTitleWidget.h"
#include "QSEditorFields.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QUuid>
#include <QtTest>

// The questionnaire editor in its hosting dialog, against the shared
// questionnaire list: rows and their limit, the checks before saving, the
// save itself, the prompts before unsaved changes go and the scroll requests
// of its rows.
class tst_CQSCreatedWiget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void newQuestionnaireClosesWithoutPrompt_data();
    void newQuestionnaireClosesWithoutPrompt();
    void twentyRowsAtMost();
    void titleIsCutWhileEdited();
    void titleCheck_data();
    void titleCheck();
    void onlyTheUpperBadRowIsMarked();
    void saveNewQuestionnaire();
    void saveStoredQuestionnaire();
    void unknownIdOpensEmpty();
    void closeWithChanges_data();
    void closeWithChanges();
    void closingAsksAfterADeletedRow();
    void scrollsToTheNewRow();
    void rowGoneBeforeItsScroll_data();
    void rowGoneBeforeItsScroll();
    void closedEditorIgnoresAnotherEditorsRows();
};

namespace {

// Colour the editor writes into a field's style sheet when a check fails. Tests search for it as a
// substring instead of comparing whole style sheets.
const QString kErrorColour = QStringLiteral("#f47669");

// Every test reads and writes the one data manager held by CQSMainWidget's instance, which is why
// cleanup must empty it between tests.
QSharedPointer<QS::QuestionnaireDataManager> manager()
{
    return CQSMainWidget::instance()->dataManager();
}

// The editor in its own KivDialog, wired as the list dialog wires it.
class EditorHost
{
public:
    // The editor is built with the dialog as parent, so the dialog owns and deletes it. This works
    // because dialog is declared before editor: members are initialised in declaration order, so
    // the dialog already exists when its address is passed.
    explicit EditorHost(const QString &localId)
        : editor(new CQSCreatedWiget(&dialog, localId))
    {
        dialog.setContentWidget(editor);
        dialog.resize(602, 532);
        // events keeps the order the signals arrive in, e.g. a good save yields finish then close.
        QObject::connect(editor, &CQSCreatedWiget::sigCreatedFinish, [this] { events << QStringLiteral("finish"); });
        QObject::connect(editor, &CQSCreatedWiget::sigCloseAllWindow, [this] {
            events << QStringLiteral("close");
            // The qualified call reaches QWidget's own close, not any close that KivDialog may
            // declare.
            dialog.QWidget::close();
        });
        dialog.show();
    }

    // Looks a child up by object name anywhere below the editor and returns null if none matches.
    // The accessors below rely on each name existing.
    template<typename T>
    T *child(const char *name) const
    {
        return editor->findChild<T *>(QLatin1String(name));
    }

    QLineEdit *title() const { return child<QLineEdit>("titleLineEdit"); }
    QPushButton *save() const { return child<QPushButton>("saveBtn"); }
    QPushButton *back() const { return child<QPushButton>("backBtn"); }
    // The title widget's button at index 2 is the one the tests click as the dialog's close
    // button.
    QPushButton *closeButton() const { return dialog.titleWidget()->button(2); }
    QList<CQSStyleButton *> addButtons() const
    {
        // Order matters: indexes 0, 1 and 2 are used throughout, and saveNewQuestionnaire shows
        // that buttons 1 and 2 add questions of type 1 and type 2.
        return {child<CQSStyleButton>("addRadioBtn"), child<CQSStyleButton>("addMultiBtn"),
                child<CQSStyleButton>("addAnswerBtn")};
    }
    QString dialogTitle() const
    {
        return dialog.titleWidget()->findChild<QLabel *>(QStringLiteral("titleLabel"))->text();
    }
    QList<CQSOneQuestionItem *> rows() const
    {
        QList<CQSOneQuestionItem *> result;
        // Only direct children count, so option items nested inside a row never show up as
        // questions.
        const auto all = child<QWidget>("questionListWidget")
                             ->findChildren<CQSOneQuestionItem *>(QString(), Qt::FindDirectChildrenOnly);
        // Rows deleted meanwhile wait for the event loop; they are out of the list.
        for (CQSOneQuestionItem *row : all) {
            // An index of -1 means the row has already left the layout, e.g. after a confirmed
            // delete but before its deferred delete runs.
            if (child<QWidget>("questionListWidget")->layout()->indexOf(row) >= 0)
                result.append(row);
        }
        return result;
    }
    QScrollBar *scrollBar() const { return child<QScrollArea>("scrollArea")->verticalScrollBar(); }

    // The dialog has no parent, so it is a top-level window of its own and is destroyed with its
    // host.
    KivDialog dialog{false, nullptr};
    CQSCreatedWiget *editor;
    QStringList events;
};

// Going through questionTitleFrame keeps the lookup from matching an option's field, which is also
// named lineEdit.
QLineEdit *questionField(CQSOneQuestionItem *row)
{
    return row->findChild<QFrame *>(QStringLiteral("questionTitleFrame"))
        ->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
}

QList<CQSOneOptionItem *> optionRows(CQSOneQuestionItem *row)
{
    return row->findChildren<CQSOneOptionItem *>(QString(), Qt::FindDirectChildrenOnly);
}

QLineEdit *optionField(CQSOneOptionItem *option)
{
    return option->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
}

void fillRow(CQSOneQuestionItem *row, const QString &question)
{
    questionField(row)->setText(question);
    const QList<CQSOneOptionItem *> options = optionRows(row);
    // Fills each option with the question text plus a letter. For example, "pick" with four
    // options gives pick-a to pick-d, so every option passes the blank checks.
    for (int i = 0; i < options.size(); ++i)
        optionField(options.at(i))->setText(question + QLatin1Char('-') + QChar(u'a' + i));
}

// Installs one answer function for every KivMessageBox that follows, until it is replaced or
// cleared. The pointers are captured by value, so prompts and seen must outlive it; cleanup clears
// it after each test.
void answerAll(int answer, int *prompts = nullptr, QStringList *seen = nullptr)
{
    KivMessageBox::setAnswerFunction([=](KivMessageBox &box) {
        if (prompts)
            ++*prompts;
        // Records four texts per box, in this order: message, trimmed title, OK button text and
        // Cancel button text. closeWithChanges compares against lists in that same order.
        if (seen) {
            *seen << box.findChild<QLabel *>(QStringLiteral("textLabel"))->text()
                  << box.findChild<QLabel *>(QStringLiteral("titleLabel"))->text().trimmed()
                  << box.findChild<QPushButton *>(QStringLiteral("okButton"))->text()
                  << box.findChild<QPushButton *>(QStringLiteral("cancelButton"))->text();
        }
        // Every box gets the same answer; the data in closeWithChanges uses 0 for a box closed
        // without either button.
        return answer;
    });
}

void deleteRow(CQSOneQuestionItem *row)
{
    // OK confirms the delete here, and the row-count checks after each call depend on that.
    answerAll(KivMessageBox::Ok);
    QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("deleteItemBtn")), Qt::LeftButton);
    // Cleared at once so that later boxes in the same test are not answered by accident.
    KivMessageBox::setAnswerFunction(nullptr);
    // Runs pending deleteLater calls, so the row widget is really destroyed before the caller
    // looks at the rows again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void runPast(int ms)
{
    // Spins the event loop through QTRY_VERIFY's polling until a timer of ms has fired. Work the
    // editor delayed by less gets its chance to run first, and the test fails if the timer never
    // fires within the polling timeout.
    bool fired = false;
    QTimer::singleShot(ms, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
}

// Indexes are set away from the positions the items sit at: options start at 5 and questions at 10
// - i, e.g. 10, 9, 8 for three questions. This lets saveStoredQuestionnaire see them renumbered
// from 0. Only option 1 is marked correct.
QSharedPointer<QS::Question> storedQuestion(int type, const QString &content, int index, int options)
{
    QSharedPointer<QS::Question> question = QS::createQuestion(type);
    question->setContent(content);
    question->setIndex(index);
    for (int i = 0; i < options; ++i) {
        QSharedPointer<QS::Option> option = QS::createOption();
        option->setContent(content + QLatin1Char('-') + QChar(u'a' + i));
        option->setIndex(i + 5);
        option->setCorrect(i == 1);
        question->insertOption(i, option);
    }
    return question;
}

QString storeQuestionnaire(const QString &title, int questions)
{
    // A fresh UUID string as the id keeps questionnaires from clashing on a key.
    const QString id = QUuid::createUuid().toString();
    QSharedPointer<QS::Questionnaire> questionnaire = QS::createQuestionnaire(id);
    questionnaire->setTitle(title);
    for (int i = 0; i < questions; ++i)
        questionnaire->insertQuestion(i, storedQuestion(i % 2, QStringLiteral("stored %1").arg(i), 10 - i, 3));
    manager()->addQuestionnaire(id, questionnaire);
    return id;
}

} // namespace

void tst_CQSCreatedWiget::cleanup()
{
    // Clears any answer function a test left behind, since its captured pointers point into that
    // test's finished stack frame.
    KivMessageBox::setAnswerFunction(nullptr);
    for (const QSharedPointer<QS::Questionnaire> &questionnaire : manager()->questionnaires())
        manager()->removeQuestionnaire(questionnaire->localId());
    QToolTip::hideText();
    // Waits until the tooltip is really gone; otherwise the next test's tooltip checks could see
    // this test's text.
    QTRY_VERIFY(!QToolTip::isVisible());
}

void tst_CQSCreatedWiget::newQuestionnaireClosesWithoutPrompt_data()
{
    // Each closing route, with and without a typed title.
    QTest::addColumn<bool>("byBackButton");
    QTest::addColumn<QString>("typedTitle");
    QTest::newRow("close button") << false << QString();
    QTest::newRow("close button after a title") << false << QStringLiteral("Week 3");
    QTest::newRow("back button") << true << QString();
    QTest::newRow("back button after a title") << true << QStringLiteral("Week 3");
}

void tst_CQSCreatedWiget::newQuestionnaireClosesWithoutPrompt()
{
    QFETCH(bool, byBackButton);
    QFETCH(QString, typedTitle);

    EditorHost host{QString()};
    // A new editor counts zero of twenty rows, and Save stays off while there are no rows.
    QCOMPARE(host.dialogTitle(), QStringLiteral("  问卷(0/20)"));
    QVERIFY(!host.save()->isEnabled());
    for (CQSStyleButton *button : host.addButtons()) {
        QVERIFY(button->isEnabled());
        QCOMPARE(button->toolTip(), QString());
    }

    QTest::keyClicks(host.title(), typedTitle);
    // Typing a title marks the editor modified, yet closing an editor opened with an empty id must
    // still not prompt.
    QCOMPARE(host.editor->isModified(), !typedTitle.isEmpty());
    int prompts = 0;
    answerAll(KivMessageBox::Ok, &prompts);
    QTest::mouseClick(byBackButton ? host.back() : host.closeButton(), Qt::LeftButton);

    QCOMPARE(prompts, 0);
    QCOMPARE(host.events, QStringList{QStringLiteral("close")});
    QVERIFY(!host.dialog.isVisible());
    QVERIFY(manager()->questionnaires().isEmpty());
}

void tst_CQSCreatedWiget::twentyRowsAtMost()
{
    EditorHost host{QString()};
    const QList<CQSStyleButton *> add = host.addButtons();
    // Cycling with i % 3 clicks the three buttons 7, 7 and 6 times.
    for (int i = 0; i < 20; ++i)
        QTest::mouseClick(add.at(i % 3), Qt::LeftButton);

    QCOMPARE(host.rows().size(), 20);
    QCOMPARE(host.dialogTitle(), QStringLiteral("  问卷(20/20)"));
    QVERIFY(host.save()->isEnabled());
    for (CQSStyleButton *button : add) {
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->toolTip(), QStringLiteral("最多支持20个题目"));
        QCOMPARE(button->icon().pixmap(12, 12).toImage(),
                 QIcon(QStringLiteral(":/Resources/questionnaire_survey/add_disabled.png")).pixmap(12, 12).toImage());
        // Clicks on the disabled buttons must add nothing.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(host.rows().size(), 20);

    // Deleting any one row turns all three buttons back on and clears their tooltips.
    deleteRow(host.rows().at(7));
    QCOMPARE(host.rows().size(), 19);
    QCOMPARE(host.dialogTitle(), QStringLiteral("  问卷(19/20)"));
    for (CQSStyleButton *button : add) {
        QVERIFY(button->isEnabled());
        QCOMPARE(button->toolTip(), QString());
    }
    QTest::mouseClick(add.at(2), Qt::LeftButton);
    QCOMPARE(host.rows().size(), 20);
}

void tst_CQSCreatedWiget::titleIsCutWhileEdited()
{
    const QString longTitle(150, QLatin1Char('t'));
    const QString id = storeQuestionnaire(longTitle, 1);
    EditorHost host{id};
    // Loaded as stored, and not counted as a change.
    QCOMPARE(host.title()->text(), longTitle);
    // A stored 150-character title loads in full, and loading alone is not a change.
    QVERIFY(!host.editor->isModified());

    host.title()->setText(QString(100, QLatin1Char('t')));
    // With exactly 100 characters, one more key press leaves the text unchanged, so 100 is the
    // limit while editing.
    QTest::keyClick(host.title(), Qt::Key_X);
    QCOMPARE(host.title()->text(), QString(100, QLatin1Char('t')));
    QVERIFY(host.editor->isModified());
    // The field keeps the normal style at width 475, not the error style.
    QCOMPARE(host.title()->styleSheet(), normalFieldStyle(475));

    host.title()->clear();
    // Inserted text is cut as well: 101 characters become the first 100.
    host.title()->insert(QString(101, QLatin1Char('p')));
    QCOMPARE(host.title()->text(), QString(100, QLatin1Char('p')));
}

void tst_CQSCreatedWiget::titleCheck_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("tip");
    QTest::newRow("empty") << QString() << QStringLiteral("问卷标题不能为空");
    QTest::newRow("spaces and tabs") << QStringLiteral("  \t ") << QStringLiteral("问卷标题不能全为空白字符");
    // An empty tip means the check passes. The saved title keeps its leading blanks, as the
    // comparison with the raw title below shows.
    QTest::newRow("leading blanks before text") << QStringLiteral("  \tWeek 3") << QString();
}

void tst_CQSCreatedWiget::titleCheck()
{
    QFETCH(QString, title);
    QFETCH(QString, tip);

    EditorHost host{QString()};
    // One filled row lets the rows pass, so only the title decides the outcome.
    QTest::mouseClick(host.addButtons().at(2), Qt::LeftButton);
    fillRow(host.rows().first(), QStringLiteral("why?"));
    host.title()->setText(title);
    QTest::mouseClick(host.save(), Qt::LeftButton);

    if (tip.isEmpty()) {
        QCOMPARE(host.events, (QStringList{QStringLiteral("finish"), QStringLiteral("close")}));
        QCOMPARE(manager()->questionnaires().size(), 1);
        QCOMPARE(manager()->questionnaires().first()->title(), title);
        return;
    }
    QVERIFY(host.events.isEmpty());
    QVERIFY(host.dialog.isVisible());
    QVERIFY(manager()->questionnaires().isEmpty());
    QVERIFY(host.title()->styleSheet().contains(kErrorColour));
    // The error style keeps the field's width of 475.
    QVERIFY(host.title()->styleSheet().contains(QStringLiteral("width:475")));
    // The title's tip shows at once.
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
}

void tst_CQSCreatedWiget::onlyTheUpperBadRowIsMarked()
{
    EditorHost host{QString()};
    // Three rows from button 0; fillRow then gives each one filled options.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(host.addButtons().at(0), Qt::LeftButton);
    const QList<CQSOneQuestionItem *> rows = host.rows();
    fillRow(rows.at(0), QStringLiteral("fine"));
    fillRow(rows.at(1), QStringLiteral("upper"));
    questionField(rows.at(1))->clear();
    fillRow(rows.at(2), QStringLiteral("lower"));
    // Row 1 has an empty question and row 2 an option of blanks only. Both are bad, but each save
    // reports only the upper one.
    optionField(optionRows(rows.at(2)).at(2))->setText(QStringLiteral("   "));

    // First the title fails; then, with a title, the upper bad row.
    QTest::mouseClick(host.save(), Qt::LeftButton);
    // With no title, the title check fails before any row is looked at.
    QVERIFY(host.title()->styleSheet().contains(kErrorColour));
    host.title()->setText(QStringLiteral("Week 3"));
    QTest::mouseClick(host.save(), Qt::LeftButton);

    QVERIFY(!host.title()->styleSheet().contains(kErrorColour));
    QVERIFY(questionField(rows.at(1))->styleSheet().contains(kErrorColour));
    for (CQSOneQuestionItem *row : {rows.at(0), rows.at(2)}) {
        QVERIFY(!questionField(row)->styleSheet().contains(kErrorColour));
        for (CQSOneOptionItem *option : optionRows(row))
            QVERIFY(!optionField(option)->styleSheet().contains(kErrorColour));
    }
    // Polled rather than checked at once, unlike the title tip in titleCheck.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("题目不能为空"));
    QVERIFY(host.events.isEmpty());
    QVERIFY(manager()->questionnaires().isEmpty());

    // With the upper row mended, the lower one is told.
    questionField(rows.at(1))->setText(QStringLiteral("upper"));
    QTest::mouseClick(host.save(), Qt::LeftButton);
    // Mending the upper row clears its error style on the next save.
    QVERIFY(!questionField(rows.at(1))->styleSheet().contains(kErrorColour));
    QVERIFY(optionField(optionRows(rows.at(2)).at(2))->styleSheet().contains(kErrorColour));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("选项内容不能全为空白字符"));
    QVERIFY(manager()->questionnaires().isEmpty());
}

void tst_CQSCreatedWiget::saveNewQuestionnaire()
{
    EditorHost host{QString()};
    host.title()->insert(QStringLiteral("第三周"));
    QTest::mouseClick(host.addButtons().at(1), Qt::LeftButton);
    QTest::mouseClick(host.addButtons().at(2), Qt::LeftButton);
    fillRow(host.rows().at(0), QStringLiteral("pick"));
    fillRow(host.rows().at(1), QStringLiteral("why"));
    // Checking option 3 of the first row must come back as that option's correct flag.
    optionRows(host.rows().at(0)).at(3)->setChecked(true);
    QTest::mouseClick(host.save(), Qt::LeftButton);

    QCOMPARE(host.events, (QStringList{QStringLiteral("finish"), QStringLiteral("close")}));
    QVERIFY(!host.dialog.isVisible());
    QCOMPARE(manager()->questionnaires().size(), 1);
    const QSharedPointer<QS::Questionnaire> saved = manager()->questionnaires().first();
    // The new id must parse as a UUID and already be in QUuid's string form, so a round trip gives
    // it back unchanged.
    QVERIFY(!QUuid::fromString(saved->localId()).isNull());
    QCOMPARE(saved->localId(), QUuid::fromString(saved->localId()).toString());
    QCOMPARE(saved->title(), QStringLiteral("第三周"));
    // A new questionnaire is saved with state 0.
    QCOMPARE(saved->state(), 0);
    QCOMPARE(saved->questionCount(), 2);
    // Row types follow the add buttons pressed: button 1 gave type 1 and button 2 gave type 2.
    QCOMPARE(saved->question(0)->type(), 1);
    QCOMPARE(saved->question(0)->optionCount(), 4);
    QVERIFY(saved->question(0)->option(3)->isCorrect());
    QCOMPARE(saved->question(1)->type(), 2);
    QCOMPARE(saved->question(1)->content(), QStringLiteral("why"));
}

void tst_CQSCreatedWiget::saveStoredQuestionnaire()
{
    const QString id = storeQuestionnaire(QStringLiteral("old"), 3);
    const QSharedPointer<QS::Questionnaire> stored = manager()->questionnaire(id);
    // A non-zero state, so the test can see that saving sets it back to 0.
    stored->setState(2);

    EditorHost host{id};
    QCOMPARE(host.dialogTitle(), QStringLiteral("  问卷(3/20)"));
    QCOMPARE(host.title()->text(), QStringLiteral("old"));
    QCOMPARE(host.rows().size(), 3);
    QVERIFY(!host.editor->isModified());

    // Removes stored 1, the only type-1 question, then appends an answer row at position 2.
    deleteRow(host.rows().at(1));
    QTest::mouseClick(host.addButtons().at(2), Qt::LeftButton);
    fillRow(host.rows().at(2), QStringLiteral("added"));
    host.title()->clear();
    QTest::keyClicks(host.title(), QStringLiteral("new"));
    QTest::mouseClick(host.save(), Qt::LeftButton);

    QCOMPARE(host.events, (QStringList{QStringLiteral("finish"), QStringLiteral("close")}));
    QCOMPARE(manager()->questionnaires().size(), 1);
    // The save updates the stored object in place under the same id instead of adding a second
    // questionnaire.
    QCOMPARE(manager()->questionnaire(id), stored);
    QCOMPARE(stored->localId(), id);
    QCOMPARE(stored->title(), QStringLiteral("new"));
    QCOMPARE(stored->state(), 0);
    QCOMPARE(stored->questionCount(), 3);
    const QStringList contents = {QStringLiteral("stored 0"), QStringLiteral("stored 2"), QStringLiteral("added")};
    const QList<int> types = {0, 0, 2};
    // Question indexes 10 and 8 plus the new row are renumbered 0, 1, 2. Options 5, 6, 7 become 0,
    // 1, 2, with option 1 still correct.
    for (int key = 0; key < 3; ++key) {
        const QSharedPointer<QS::Question> question = stored->question(key);
        QVERIFY(question);
        QCOMPARE(question->index(), key);
        QCOMPARE(question->content(), contents.at(key));
        QCOMPARE(question->type(), types.at(key));
        for (int option = 0; option < question->optionCount(); ++option) {
            QVERIFY(question->option(option));
            QCOMPARE(question->option(option)->index(), option);
            QCOMPARE(question->option(option)->isCorrect(), option == 1);
        }
    }
}

void tst_CQSCreatedWiget::unknownIdOpensEmpty()
{
    const QString id = QUuid::createUuid().toString();
    EditorHost host{id};
    QCOMPARE(host.title()->text(), QString());
    QVERIFY(host.rows().isEmpty());
    QCOMPARE(host.dialogTitle(), QStringLiteral("  问卷(0/20)"));
    QVERIFY(!host.save()->isEnabled());
    // Opening an unknown id stores nothing until a save.
    QVERIFY(!manager()->contains(id));

    host.title()->setText(QStringLiteral("kept id"));
    QTest::mouseClick(host.addButtons().at(2), Qt::LeftButton);
    fillRow(host.rows().first(), QStringLiteral("why"));
    QTest::mouseClick(host.save(), Qt::LeftButton);
    // The save keeps the id the editor was given rather than making a new one.
    QVERIFY(manager()->contains(id));
    QCOMPARE(manager()->questionnaire(id)->title(), QStringLiteral("kept id"));
}

void tst_CQSCreatedWiget::closeWithChanges_data()
{
    QTest::addColumn<bool>("byBackButton");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    // The left (OK) button reads "取消" and keeps the editor; the right
    // (Cancel) one reads "确定" and lets the changes go.
    QTest::newRow("close button, 取消") << false << KivMessageBox::Ok << false;
    QTest::newRow("close button, 确定") << false << KivMessageBox::Cancel << true;
    // 0 answers a box with neither button, which must keep the editor open like 取消.
    QTest::newRow("close button, box closed") << false << 0 << false;
    QTest::newRow("back button, 取消") << true << KivMessageBox::Ok << false;
    QTest::newRow("back button, 确定") << true << KivMessageBox::Cancel << true;
}

void tst_CQSCreatedWiget::closeWithChanges()
{
    QFETCH(bool, byBackButton);
    QFETCH(int, answer);
    QFETCH(bool, closes);

    const QString id = storeQuestionnaire(QStringLiteral("old"), 2);
    EditorHost host{id};
    // keyClicks appends after the loaded title, giving old changed; the added row is a second
    // change.
    QTest::keyClicks(host.title(), QStringLiteral(" changed"));
    QTest::mouseClick(host.addButtons().at(0), Qt::LeftButton);

    int prompts = 0;
    QStringList seen;
    answerAll(answer, &prompts, &seen);
    QTest::mouseClick(byBackButton ? host.back() : host.closeButton(), Qt::LeftButton);

    // Exactly one prompt for either route, and the texts differ by route.
    QCOMPARE(prompts, 1);
    const QStringList expected = byBackButton
                                     ? QStringList{QStringLiteral("您尚未保存问卷，确定要返回吗？"),
                                                   QStringLiteral("提示"), QStringLiteral("取消"),
                                                   QStringLiteral("确定")}
                                     : QStringList{QStringLiteral("有未保存的更改，您确定要关闭吗？"),
                                                   QStringLiteral("关闭"), QStringLiteral("取消"),
                                                   QStringLiteral("确定")};
    QCOMPARE(seen, expected);
    QCOMPARE(host.dialog.isVisible(), !closes);
    QCOMPARE(host.events, closes ? QStringList{QStringLiteral("close")} : QStringList());
    // The title bar's close button no longer hides itself on a click.
    QVERIFY(host.closeButton()->isVisibleTo(&host.dialog));
    // Nothing is stored either way.
    QCOMPARE(manager()->questionnaire(id)->title(), QStringLiteral("old"));
    // Two stored questions remain in the manager, since unsaved rows never reach it.
    QCOMPARE(manager()->questionnaire(id)->questionCount(), 2);
    if (!closes) {
        QCOMPARE(host.title()->text(), QStringLiteral("old changed"));
        // An editor that stays open still holds both edits: 2 stored rows plus 1 added row.
        QCOMPARE(host.rows().size(), 3);
    }
}

void tst_CQSCreatedWiget::closingAsksAfterADeletedRow()
{
    const QString id = storeQuestionnaire(QStringLiteral("old"), 2);
    int prompts = 0;
    {
        EditorHost untouched{id};
        answerAll(KivMessageBox::Ok, &prompts);
        QTest::mouseClick(untouched.closeButton(), Qt::LeftButton);
        QCOMPARE(prompts, 0);
        QVERIFY(!untouched.dialog.isVisible());
    }

    EditorHost host{id};
    deleteRow(host.rows().at(1));
    // A delete alone counts as a change, so this close prompts. Answering OK keeps the dialog
    // open.
    QVERIFY(host.editor->isModified());
    answerAll(KivMessageBox::Ok, &prompts);
    QTest::mouseClick(host.closeButton(), Qt::LeftButton);
    QCOMPARE(prompts, 1);
    QVERIFY(host.dialog.isVisible());
}

void tst_CQSCreatedWiget::scrollsToTheNewRow()
{
    EditorHost host{QString()};
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(host.addButtons().at(0), Qt::LeftButton);
    QScrollArea *area = host.child<QScrollArea>("scrollArea");
    CQSOneQuestionItem *last = host.rows().last();
    // Polled, since the scroll to the new row may come after the click returns.
    QTRY_VERIFY(host.scrollBar()->value() > 0);
    // Checks that the top-left pixel of the last row lies inside the viewport.
    QTRY_VERIFY(area->viewport()->rect().contains(
        QRect(last->mapTo(area->viewport(), QPoint(0, 0)), QSize(1, 1))));

    // A check that fails on the first row brings it back into view.
    host.title()->setText(QStringLiteral("Week 3"));
    // All five rows are empty, so the first row fails first and the view scrolls back to the top.
    QTest::mouseClick(host.save(), Qt::LeftButton);
    QTRY_COMPARE(host.scrollBar()->value(), 0);
}

void tst_CQSCreatedWiget::rowGoneBeforeItsScroll_data()
{
    QTest::addColumn<bool>("wholeRow");
    QTest::newRow("question row deleted") << true;
    QTest::newRow("option row removed") << false;
}

void tst_CQSCreatedWiget::rowGoneBeforeItsScroll()
{
    QFETCH(bool, wholeRow);

    EditorHost host{QString()};
    host.title()->setText(QStringLiteral("Week 3"));
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(host.addButtons().at(0), Qt::LeftButton);
    for (CQSOneQuestionItem *row : host.rows())
        fillRow(row, QStringLiteral("q"));
    QTRY_VERIFY(host.scrollBar()->value() > 0);
    // Back at the top, so any later movement would show that a stale scroll ran.
    host.scrollBar()->setValue(0);

    CQSOneQuestionItem *last = host.rows().last();
    QPointer<QWidget> gone;
    if (wholeRow) {
        // A new row asks for its scroll and is deleted before it runs.
        QTest::mouseClick(host.addButtons().at(1), Qt::LeftButton);
        gone = host.rows().last();
        // Emits the row's delete signal directly, skipping the delete button and its confirmation
        // box.
        QVERIFY(QMetaObject::invokeMethod(gone, "sigDeleteCurQuestionItem"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else {
        // A failed check asks to scroll to the empty last option, which the
        // presenter then removes.
        CQSOneOptionItem *emptyOption = optionRows(last).last();
        optionField(emptyOption)->clear();
        gone = emptyOption;
        QTest::mouseClick(host.save(), Qt::LeftButton);
        // Undoes the scroll the failed check may have caused, before the option goes.
        host.scrollBar()->setValue(0);
        last->findChild<QPushButton *>(QStringLiteral("removeOptionBtn"))->click();
    }
    // The target must already be destroyed before its delayed scroll could run.
    QVERIFY(gone.isNull());
    runPast(30);
    QCOMPARE(host.scrollBar()->value(), 0);

    // The editor goes on working.
    QTest::mouseClick(host.save(), Qt::LeftButton);
    QCOMPARE(host.events, (QStringList{QStringLiteral("finish"), QStringLiteral("close")}));
    // Four rows either way: the extra row is gone, or the last row lost only its empty option.
    QCOMPARE(manager()->questionnaires().first()->questionCount(), 4);
}

void tst_CQSCreatedWiget::closedEditorIgnoresAnotherEditorsRows()
{
    // The first editor fails its title check and is closed, but stays alive.
    EditorHost first{QString()};
    QTest::mouseClick(first.addButtons().at(0), Qt::LeftButton);
    fillRow(first.rows().first(), QStringLiteral("first"));
    QTest::mouseClick(first.save(), Qt::LeftButton);
    // The row is filled but the title is empty, so the first editor fails on its title.
    QVERIFY(first.title()->styleSheet().contains(kErrorColour));
    runPast(30);
    // Hidden but not deleted; first lives until the end of the test.
    first.dialog.QWidget::close();
    QVERIFY(!first.dialog.isVisible());
    const int firstScroll = first.scrollBar()->value();

    EditorHost second{QString()};
    second.title()->setText(QStringLiteral("second"));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(second.addButtons().at(1), Qt::LeftButton);
    for (CQSOneQuestionItem *row : second.rows())
        fillRow(row, QStringLiteral("q"));
    CQSOneQuestionItem *lastRow = second.rows().last();
    QPointer<CQSOneOptionItem> emptyOption = optionRows(lastRow).last();
    optionField(emptyOption)->clear();
    // The second editor fails on its last row's empty option, which is then removed.
    QTest::mouseClick(second.save(), Qt::LeftButton);
    lastRow->findChild<QPushButton *>(QStringLiteral("removeOptionBtn"))->click();
    QVERIFY(emptyOption.isNull());
    runPast(30);

    // The closed editor only reset its own borders and did not scroll.
    QCOMPARE(first.title()->styleSheet(), normalFieldStyle(475));
    QCOMPARE(first.scrollBar()->value(), firstScroll);

    QTest::mouseClick(second.save(), Qt::LeftButton);
    QCOMPARE(second.events, (QStringList{QStringLiteral("finish"), QStringLiteral("close")}));
    first.title()->setText(QStringLiteral("first"));
    // Clicked programmatically while the dialog is hidden; the closed editor can still save once
    // its title is set.
    first.save()->click();
    QCOMPARE(first.events, (QStringList{QStringLiteral("finish"), QStringLiteral("close")}));
    // One questionnaire from each editor.
    QCOMPARE(manager()->questionnaires().size(), 2);
}

// Creates the application object Qt Test needs and runs each private slot as a test, with cleanup
// after every one.
QTEST_MAIN(tst_CQSCreatedWiget)
#include "tst_CQSCreatedWiget.moc"
