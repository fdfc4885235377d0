/*
 * Checks the answer statistics view against a LocalService started once for the whole run, through
 * which tests publish questionnaires, seed answer counts, script how the service answers and read
 * the log of requests it has received. Each test opens a CQSStaticsWidget in a shown KivDialog and
 * reads labels, progress bars, the refresh timer and the waiting overlay by object name. Message
 * boxes are answered by a function installed through KivMessageBox::setAnswerFunction, which
 * records what each box showed. init resets the service's questionnaires and request log before
 * every test, and cleanup drops the answer function and every stored questionnaire afterwards, so
 * each test starts with no stored questionnaires, an empty request log and no box answerer
 * installed.
 */
#include "CQSMainWidget.h"
#include "CQSStaticsWidget.h"
#include "CQSWaitingDialog.h"
#include "CRoomInfo.h"
#include "KivDialog.h"
#include "KivMessageBox.h"
#include "KivTitleWidget.h"
#include "LocalService.h"
#include "RequestScan.h"
#include "RoomSession.h"
#include "TestDataDir.h"

#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QUuid>
#include <QtTest>

// How the viewers answered, against the local questionnaire service: what
// the view asks and when, the count rule, the retry question and the
// periodic refresh, and a reply that comes after the view has gone.
class tst_CQSStaticsWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void notPublishedAsksNothing_data();
    void notPublishedAsksNothing();
    void countRule_data();
    void countRule();
    void layout();
    void firstFailureAsks_data();
    void firstFailureAsks();
    void laterFailureIsSilent();
    void closeTimerEndsTheRefresh();
    void replyAfterTheViewIsGone();

private:
    // Stores a questionnaire and publishes it through the service; returns a null pointer when
    // publishing fails or times out, which callers catch with QVERIFY.
    QSharedPointer<QS::Questionnaire> published(const QString &title = QStringLiteral("Poll"));
    void setAnswers(const QSharedPointer<QS::Questionnaire> &questionnaire, int submitted, int selectedA) const;
    // Counts only the statistics requests in the service log, so publish and sign-in calls do not
    // affect the counts the tests compare.
    int statisticsRequests() const;
    // Sets how the service answers the next statistics request.
    void script(const QString &mode) const;

    // Created in initTestCase and checked with isValid before the service starts.
    QScopedPointer<TestDataDir> m_data;
    LocalService m_service;
};

namespace {

QSharedPointer<QS::QuestionnaireDataManager> manager()
{
    // Every stored questionnaire lives in this shared manager until cleanup removes it.
    return CQSMainWidget::instance()->dataManager();
}

// A 12 px font used to compute the expected line splits of the view's text.
QFont viewFont(bool bold = false)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    font.setBold(bold);
    return font;
}

QString textOfLines(int lines, int width)
{
    // Appends the phrase until the splitter reports at least the requested number of lines at that
    // width.
    QString text;
    while (CQSMainWidget::splitTextByWidth(text, viewFont(), width).size() < lines)
        text += QStringLiteral("统计 words ");
    return text;
}

// One choice question (A wrong, B correct) and one question-and-answer, stored.
QSharedPointer<QS::Questionnaire> store(const QString &title, const QString &questionText = QStringLiteral("Colour?"))
{
    // A fresh braced UUID per call keeps every stored questionnaire separate.
    const QString localId = QUuid::createUuid().toString(QUuid::WithBraces);
    QSharedPointer<QS::Questionnaire> made = QS::createQuestionnaire(localId);
    made->setTitle(title);
    QSharedPointer<QS::Question> choice = QS::createQuestion(QS::SingleChoice);
    choice->setContent(questionText);
    for (int i = 0; i < 2; ++i) {
        QSharedPointer<QS::Option> option = QS::createOption();
        option->setIndex(i);
        // Option A holds markup to check it is shown as typed; option B is the correct one.
        option->setContent(i == 0 ? QStringLiteral("<b>Red</b>") : QStringLiteral("Blue"));
        option->setCorrect(i == 1);
        choice->insertOption(i, option);
    }
    made->insertQuestion(0, choice);
    QSharedPointer<QS::Question> open = QS::createQuestion(QS::QuestionAndAnswer);
    open->setIndex(1);
    open->setContent(QStringLiteral("Why?"));
    // The question-and-answer question goes second, so option rows belong only to the choice
    // question.
    made->insertQuestion(1, open);
    manager()->addQuestionnaire(localId, made);
    return made;
}

// The view in its own dialog, as the list opens it.
struct ViewHost
{
    // Both pointers are QPointers, so they read null once their object is deleted;
    // replyAfterTheViewIsGone deletes the view early and relies on this.
    explicit ViewHost(const QString &localId)
        : dialog(new KivDialog(false, nullptr))
        , view(new CQSStaticsWidget(localId, dialog))
    {
        // Links the dialog's close signal to closeTimer, which closeTimerEndsTheRefresh exercises
        // by closing the dialog.
        QObject::connect(dialog.data(), &KivDialog::close, view.data(), &CQSStaticsWidget::closeTimer);
        dialog->setContentWidget(view);
        dialog->resize(562, 532);
        dialog->show();
    }
    // Deleting the dialog also deletes the view as its child; if the dialog is already gone the
    // pointer is null and delete does nothing.
    ~ViewHost() { delete dialog.data(); }

    QString title() const
    {
        return dialog->titleWidget()->findChild<QLabel *>(QStringLiteral("titleLabel"))->text().trimmed();
    }
    // The label showing how many viewers submitted answers.
    QString number() const { return view->findChild<QLabel *>(QStringLiteral("numLabel"))->text(); }
    QList<QWidget *> questions() const { return view->findChildren<QWidget *>(QStringLiteral("StaticsQuestionForm")); }
    QList<QWidget *> options() const { return view->findChildren<QWidget *>(QStringLiteral("StaticsOptionForm")); }
    QString count(int option) const
    {
        // The count and percentage text of option n, counted across all option rows in the view.
        return options().at(option)->findChild<QLabel *>(QStringLiteral("staticsInfoLabel"))->text();
    }
    // The first progress bar inside the option row.
    QProgressBar *bar(int option) const { return options().at(option)->findChild<QProgressBar *>(); }
    QTimer *refresh() const { return view->findChild<QTimer *>(QStringLiteral("refreshTimer")); }
    // The waiting overlay shown while a statistics request is pending.
    CQSWaitingDialog *overlay() const { return dialog->findChild<CQSWaitingDialog *>(); }

    QPointer<KivDialog> dialog;
    QPointer<CQSStaticsWidget> view;
};

struct Asked
{
    // What one message box showed: its text, trimmed title and both button captions.
    QString text, title, ok, cancel;
};

QList<Asked> *answerBoxes(int button)
{
    // Static, so the returned pointer stays valid after this call returns; clearing it on every
    // call leaves only the current test's boxes.
    static QList<Asked> seen;
    seen.clear();
    // Each box is answered at once with the given button, without waiting for input, after its
    // texts are recorded.
    KivMessageBox::setAnswerFunction([button](KivMessageBox &box) {
        seen.append({box.findChild<QLabel *>(QStringLiteral("textLabel"))->text(),
                     box.findChild<QLabel *>(QStringLiteral("titleLabel"))->text().trimmed(),
                     box.findChild<QPushButton *>(QStringLiteral("okButton"))->text(),
                     box.findChild<QPushButton *>(QStringLiteral("cancelButton"))->text()});
        return button;
    });
    return &seen;
}

} // namespace

QSharedPointer<QS::Questionnaire> tst_CQSStaticsWidget::published(const QString &title)
{
    QSharedPointer<QS::Questionnaire> questionnaire = store(title);
    bool done = false;
    bool ok = false;
    // The callback sets both flags; the wait below ends as soon as done is true.
    questionnaire->publish([&](bool success, const QString &) {
        done = true;
        ok = success;
    });
    // Waits at most 10,000 ms for the publish callback.
    if (!QTest::qWaitFor([&] { return done; }, 10000) || !ok)
        return {};
    // After a successful publish the local state is set to Published.
    questionnaire->setState(QS::Published);
    return questionnaire;
}

void tst_CQSStaticsWidget::setAnswers(const QSharedPointer<QS::Questionnaire> &questionnaire, int submitted,
                                      int selectedA) const
{
    // The service is given one subject, index 0 (the choice question): option A selected selectedA
    // times, option B never, out of submitted viewers.
    const QJsonObject answers{
        {QStringLiteral("questionnaireId"), questionnaire->questionnaireId()},
        {QStringLiteral("submitAnswerViewerCount"), submitted},
        {QStringLiteral("subjects"),
         QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                {QStringLiteral("options"),
                                 QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                                        {QStringLiteral("selectedCount"), selectedA}},
                                            QJsonObject{{QStringLiteral("index"), 1},
                                                        {QStringLiteral("selectedCount"), 0}}}}}}},
    };
    m_service.post(QStringLiteral("/_test/questionnaires/answers"), QJsonDocument(answers).toJson());
}

int tst_CQSStaticsWidget::statisticsRequests() const
{
    int count = 0;
    // Each request whose path equals the statistics path adds 1, since the comparison's true
    // converts to 1.
    for (const QJsonValue &request : m_service.get(QStringLiteral("/_test/requests")).array())
        count += request.toObject().value(QStringLiteral("path")).toString()
                 == QLatin1String("/api/questionnaire/submit/statis");
    return count;
}

void tst_CQSStaticsWidget::script(const QString &mode) const
{
    m_service.post(QStringLiteral("/_test/questionnaires/next-reply"),
                   QJsonDocument(QJsonObject{{QStringLiteral("mode"), mode}}).toJson());
}

void tst_CQSStaticsWidget::initTestCase()
{
    // The data directory comes first and must be valid before the service starts.
    m_data.reset(new TestDataDir);
    QVERIFY(m_data->isValid());
    QVERIFY(m_service.start());
    // Signs in and exports the service's addresses once, before any test runs.
    signInAtService(m_service, QStringLiteral("demo-room"), QStringLiteral("teacher01"), QStringLiteral("demo"));
    m_service.exportAddresses();
}

void tst_CQSStaticsWidget::init()
{
    // Clears questionnaires and the request log, so every statistics count in a test starts at
    // zero.
    m_service.post(QStringLiteral("/_test/questionnaires/reset"), QByteArray());
    m_service.post(QStringLiteral("/_test/requests/reset"), QByteArray());
}

void tst_CQSStaticsWidget::cleanup()
{
    // Drops the answer function, so a later message box is not answered by an earlier test's
    // function.
    KivMessageBox::setAnswerFunction(nullptr);
    for (const QSharedPointer<QS::Questionnaire> &questionnaire : manager()->questionnaires())
        manager()->removeQuestionnaire(questionnaire->localId());
}

void tst_CQSStaticsWidget::cleanupTestCase()
{
    // Leaves no questionnaire behind on the service once the run ends.
    m_service.post(QStringLiteral("/_test/questionnaires/reset"), QByteArray());
}

void tst_CQSStaticsWidget::notPublishedAsksNothing_data()
{
    QTest::addColumn<int>("state");
    // Both rows are states other than Published; the test expects no request for either.
    QTest::newRow("created") << int(QS::Created);
    QTest::newRow("stopped") << int(QS::Stopped);
}

void tst_CQSStaticsWidget::notPublishedAsksNothing()
{
    QFETCH(int, state);

    QSharedPointer<QS::Questionnaire> questionnaire = store(QStringLiteral("Quiet"));
    questionnaire->setState(state);
    ViewHost host(questionnaire->localId());
    // Gives the view 100 ms to make a request before the log is read.
    QTest::qWait(100);
    QCOMPARE(statisticsRequests(), 0);
    QVERIFY(!host.overlay()->isVisible());
    QVERIFY(!host.refresh()->isActive());
    QCOMPARE(host.number(), QStringLiteral("0"));
    // With nothing fetched each option shows "0人(0%)" and an empty bar.
    QCOMPARE(host.count(0), QStringLiteral("0人(0%)"));
    QCOMPARE(host.bar(0)->value(), 0);
}

void tst_CQSStaticsWidget::countRule_data()
{
    QTest::addColumn<int>("submitted");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("bar");

    // No submissions give 0% rather than a division by zero.
    QTest::newRow("0 of 0") << 0 << 0 << QStringLiteral("0人(0%)") << 0;
    // The label keeps one decimal and the bar drops the fraction: 1 of 3 is 33.33…, shown as 33.3%
    // with bar 33; 2 of 3 gives 66.7% and 66; 3 of 7 gives 42.9% and 42.
    QTest::newRow("1 of 3") << 3 << 1 << QStringLiteral("1人(33.3%)") << 33;
    // Exactly all gives "100%" with no decimal, unlike "50.0%" in laterFailureIsSilent.
    QTest::newRow("3 of 3") << 3 << 3 << QStringLiteral("3人(100%)") << 100;
    QTest::newRow("2 of 3") << 3 << 2 << QStringLiteral("2人(66.7%)") << 66;
    QTest::newRow("3 of 7") << 7 << 3 << QStringLiteral("3人(42.9%)") << 42;
    // More selections than submissions: the label shows 133.3%, while the bar stops at 100.
    QTest::newRow("4 of 3") << 3 << 4 << QStringLiteral("4人(133.3%)") << 100;
}

void tst_CQSStaticsWidget::countRule()
{
    QFETCH(int, submitted);
    QFETCH(int, selected);
    QFETCH(QString, label);
    QFETCH(int, bar);

    QSharedPointer<QS::Questionnaire> questionnaire = published();
    QVERIFY(questionnaire);
    setAnswers(questionnaire, submitted, selected);
    ViewHost host(questionnaire->localId());
    // A first value the answer must replace.
    host.bar(0)->setValue(50);
    // The refresh timer starting marks that the first reply has been applied, so the counts can be
    // read after it.
    QTRY_VERIFY(host.refresh()->isActive());
    QCOMPARE(host.count(0), label);
    QCOMPARE(host.bar(0)->value(), bar);
    QCOMPARE(host.number(), QString::number(submitted));
    // Option B was seeded with zero selections.
    QCOMPARE(host.count(1), QStringLiteral("0人(0%)"));
    QCOMPARE(host.bar(1)->value(), 0);
    QCOMPARE(statisticsRequests(), 1);
    // After a reply the refresh runs as a single shot of 10,000 ms.
    QCOMPARE(host.refresh()->interval(), 10000);
    QVERIFY(host.refresh()->isSingleShot());
    QVERIFY(!host.overlay()->isVisible());
}

void tst_CQSStaticsWidget::layout()
{
    // A title of two lines at 293 px and question text of three lines at 451 px.
    const QString title = textOfLines(2, 293);
    const QString questionText = textOfLines(3, 451);
    QSharedPointer<QS::Questionnaire> questionnaire = store(title, questionText);
    ViewHost host(questionnaire->localId());

    const QStringList titleLines = CQSMainWidget::splitTextByWidth(title, viewFont(), 293);
    auto *titleLabel = host.view->findChild<QLabel *>(QStringLiteral("titleLabel"));
    // The view's title label shows only the first line plus "...", as plain text, with all lines
    // in the tooltip.
    QCOMPARE(titleLabel->text(), titleLines.first() + QStringLiteral("..."));
    QCOMPARE(titleLabel->textFormat(), Qt::PlainText);
    QCOMPARE(titleLabel->toolTip(), Qt::convertFromPlainText(titleLines.join(QLatin1Char('\n'))));
    // The dialog title uses the same shortened first line, followed by the count of two questions.
    QCOMPARE(host.title(), titleLines.first() + QStringLiteral("...(2/20)"));

    const QList<QWidget *> questions = host.questions();
    QCOMPARE(questions.size(), 2);
    // Three lines of question text at 451 px give a 96 px frame.
    QCOMPARE(questions.at(0)->findChild<QFrame *>(QStringLiteral("frame"))->height(), 96);
    QCOMPARE(questions.at(0)->findChild<QLabel *>(QStringLiteral("qTypeLabel"))->text(), QStringLiteral("单选"));
    // The answer note frame is hidden for the choice question and shown only for the
    // question-and-answer one.
    QVERIFY(!questions.at(0)->findChild<QFrame *>(QStringLiteral("answerQFrame"))->isVisible());

    // The question-and-answer block: its header and the note, no option rows.
    QCOMPARE(questions.at(1)->findChild<QLabel *>(QStringLiteral("seqLabel"))->text(), QStringLiteral("2."));
    QCOMPARE(questions.at(1)->findChild<QLabel *>(QStringLiteral("qTypeLabel"))->text(), QStringLiteral("问答"));
    QVERIFY(questions.at(1)->findChild<QFrame *>(QStringLiteral("answerQFrame"))->isVisible());
    QCOMPARE(questions.at(1)->findChild<QFrame *>(QStringLiteral("answerQFrame"))->findChild<QLabel *>()->text(),
             QStringLiteral("[问答题统计信息请登录直播后台导出查看]"));
    QVERIFY(questions.at(1)->findChildren<QWidget *>(QStringLiteral("StaticsOptionForm")).isEmpty());

    // A wrong option: blue bar, its text as typed; the correct one: bold and green.
    QCOMPARE(host.options().size(), 2);
    auto *wrong = host.options().at(0)->findChild<QLabel *>(QStringLiteral("contentLabel"));
    auto *right = host.options().at(1)->findChild<QLabel *>(QStringLiteral("contentLabel"));
    QCOMPARE(wrong->text(), QStringLiteral("<b>Red</b>"));
    QCOMPARE(wrong->textFormat(), Qt::PlainText);
    QVERIFY(!wrong->font().bold());
    QVERIFY(right->font().bold());
    // The wrong option's bar chunk is #4ca5f1 and the correct one's #17bc2f.
    QVERIFY(host.bar(0)->styleSheet().contains(QStringLiteral("QProgressBar::chunk{background-color: #4ca5f1;}")));
    QVERIFY(host.bar(1)->styleSheet().contains(QStringLiteral("QProgressBar::chunk{background-color: #17bc2f;}")));
    QCOMPARE(host.options().at(1)->findChild<QLabel *>(QStringLiteral("optionLabel"))->text(), QStringLiteral("B:"));
}

void tst_CQSStaticsWidget::firstFailureAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes retries") << int(KivMessageBox::Ok);
    QTest::newRow("no gives up") << int(KivMessageBox::Cancel);
}

void tst_CQSStaticsWidget::firstFailureAsks()
{
    QFETCH(int, answer);

    QSharedPointer<QS::Questionnaire> questionnaire = published();
    QVERIFY(questionnaire);
    setAnswers(questionnaire, 3, 1);
    QList<Asked> *asked = answerBoxes(answer);
    // Scripted before the view opens, so its first statistics request fails.
    script(QStringLiteral("failure"));
    ViewHost host(questionnaire->localId());
    // The overlay shows its waiting text while the first request is pending.
    QCOMPARE(host.overlay()->findChild<QLabel *>(QStringLiteral("label"))->text(),
             QStringLiteral("正在刷新，请稍候..."));
    // The first failure asks once whether to retry; the recorded box gives its text, title and
    // button captions.
    QTRY_COMPARE(asked->size(), 1);
    QCOMPARE(asked->first().text, QStringLiteral("系统异常,统计数据刷新失败，是否重试?"));
    QCOMPARE(asked->first().title, QStringLiteral("提示"));
    QCOMPARE(asked->first().ok, QStringLiteral("是"));
    QCOMPARE(asked->first().cancel, QStringLiteral("否"));

    if (answer == KivMessageBox::Ok) {
        // Ok sends a second request, which succeeds: 1 of 3 shows as 33.3%, and the refresh timer
        // starts.
        QTRY_COMPARE(host.count(0), QStringLiteral("1人(33.3%)"));
        QCOMPARE(statisticsRequests(), 2);
        QTRY_VERIFY(host.refresh()->isActive());
    } else {
        // Cancel sends nothing more: one request in 100 ms, no refresh, counts left at zero.
        QTest::qWait(100);
        QCOMPARE(statisticsRequests(), 1);
        QVERIFY(!host.refresh()->isActive());
        QCOMPARE(host.count(0), QStringLiteral("0人(0%)"));
    }
    // Either way the overlay is hidden and only one box was shown.
    QVERIFY(!host.overlay()->isVisible());
    QCOMPARE(asked->size(), 1);
}

void tst_CQSStaticsWidget::laterFailureIsSilent()
{
    QSharedPointer<QS::Questionnaire> questionnaire = published();
    QVERIFY(questionnaire);
    setAnswers(questionnaire, 2, 1);
    QList<Asked> *asked = answerBoxes(KivMessageBox::Ok);
    ViewHost host(questionnaire->localId());
    // The first reply succeeds: 1 of 2 shows as 50.0%.
    QTRY_COMPARE(host.count(0), QStringLiteral("1人(50.0%)"));
    QTRY_VERIFY(host.refresh()->isActive());

    // The refresh comes early; the service fails it.
    setAnswers(questionnaire, 2, 2);
    script(QStringLiteral("failure"));
    // Stopping the timer and calling requestStaticsData directly stands in for the 10-second wait.
    host.refresh()->stop();
    host.view->requestStaticsData();
    // After a failed refresh no box appears, the overlay stays hidden, the earlier counts stay and
    // the refresh timer starts again.
    QTRY_VERIFY(host.refresh()->isActive());
    QCOMPARE(statisticsRequests(), 2);
    QVERIFY(asked->isEmpty());
    QVERIFY(!host.overlay()->isVisible());
    QCOMPARE(host.count(0), QStringLiteral("1人(50.0%)"));

    // The next one succeeds and shows the new counts.
    host.refresh()->stop();
    host.view->requestStaticsData();
    // The next request succeeds and shows the seeded counts: 2 of 2 is 100%.
    QTRY_COMPARE(host.count(0), QStringLiteral("2人(100%)"));
    QVERIFY(asked->isEmpty());
}

void tst_CQSStaticsWidget::closeTimerEndsTheRefresh()
{
    QSharedPointer<QS::Questionnaire> questionnaire = published();
    QVERIFY(questionnaire);
    ViewHost host(questionnaire->localId());
    QTRY_VERIFY(host.refresh()->isActive());

    // Closing the dialog stops the refresh, also against a reply still on its way.
    host.refresh()->stop();
    host.view->requestStaticsData();
    // Button 2 of the title widget is the one the test clicks to close the dialog; closing must
    // stop the timer at once.
    host.dialog->titleWidget()->button(2)->click();
    QVERIFY(!host.refresh()->isActive());
    // Waits until the pending request reaches the service log, then 200 ms more, so a late reply
    // that restarted the timer would be seen.
    QTRY_COMPARE(statisticsRequests(), 2);
    QTest::qWait(200);
    QVERIFY(!host.refresh()->isActive());
}

void tst_CQSStaticsWidget::replyAfterTheViewIsGone()
{
    QSharedPointer<QS::Questionnaire> questionnaire = published();
    QVERIFY(questionnaire);
    QList<Asked> *asked = answerBoxes(KivMessageBox::Ok);
    // The service withholds the reply to the next statistics request, so it is still pending when
    // the view is deleted.
    script(QStringLiteral("silent"));
    {
        ViewHost host(questionnaire->localId());
        QTRY_COMPARE(statisticsRequests(), 1);
        // The overlay is shown while the request is pending.
        QTRY_VERIFY(host.overlay()->isVisible());
        // Deletes only the view; the QPointer then reads null, and the host's destructor deletes
        // the dialog at the end of the block.
        delete host.view.data();
        // The overlay went with the view.
        QVERIFY(!host.dialog->findChild<CQSWaitingDialog *>());
    }
    // Run after the view and dialog are both gone; afterwards no box may appear and no further
    // statistics request may be logged.
    scanTicks(61);
    QTest::qWait(50);
    QVERIFY(asked->isEmpty());
    QCOMPARE(statisticsRequests(), 1);
}

// Creates the application object and runs each private slot with its data rows; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_CQSStaticsWidget)
#include "tst_CQSStaticsWidget.moc"
