/*
 * Drives the questionnaire list window, reached through the CQSMainWidget singleton, against a
 * LocalService that is started once per run. The service's "/_test" paths reset its store and
 * request log before each test, script its next questionnaire reply and list the requests it has
 * received. Message boxes and file choosers are answered by functions installed on KivMessageBox
 * and KivFileDialog, which record what each one showed in function-static records; cleanup removes
 * those functions and every stored questionnaire. Room state comes from a login parsed into
 * CRoomInfo plus three flags set by setRoom, and PostWatcher checks what the window posts on the
 * bus. Slots run in declared order, and exportThenImport relies on a file picked in the data
 * folder earlier in the run.
 */
#include "CQSCreatedWiget.h"
#include "CQSMainWidget.h"
#include "CQSOneTitleItem.h"
#include "CQSPreviewWidget.h"
#include "CQSStaticsWidget.h"
#include "CQSWaitingDialog.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivDialog.h"
#include "KivFileDialog.h"
#include "KivMessageBox.h"
#include "KivTitleWidget.h"
#include "LocalService.h"
#include "RequestScan.h"
#include "RoomSession.h"
#include "TestDataDir.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QtTest>

#include <functional>

// The questionnaire window: its message boxes, the list with its rows and
// enabled states, the requests it makes of the local questionnaire service
// with their overlay, prompts and bus posts, the sub-dialogs it opens and the
// ".qs" files it writes and reads.
class tst_CQSMainWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void oneSharedDataManager();
    void questionBox_data();
    void questionBox();
    void promptBox();

    void emptyListThenImport();
    void rowsAreTintedEverySecond();
    void publishEnabledRule_data();
    void publishEnabledRule();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void showMainDialogRefreshesAndRuns();
    void windowOutlivesItsHostDialog();
    void subDialogs_data();
    void subDialogs();

    void publishThenStop();
    void refusedRequests_data();
    void refusedRequests();
    void broadcastEndStopsWithoutAnswer();
    void broadcastEndWithNothingLive();
    void broadcastEndDuringPublish_data();
    void broadcastEndDuringPublish();
    void overlayClickedAwayKeepsTheRowLocked();

    void exportThenImport();
    void exportFailureIsTold();
    void importLeavesTheListOnBadInput_data();
    void importLeavesTheListOnBadInput();
    void importRefusesWhatTheEditorCannotMake_data();
    void importRefusesWhatTheEditorCannotMake();

private:
    QJsonArray requests(const QString &path) const;
    void script(const QString &mode) const;
    // Arguments in order: the room's publishing flag, its openHostMode, its live status and
    // whether it holds the stream.
    void setRoom(bool publishing, bool openHost, bool live, bool streamHost);

    // Temporary folder for the ".qs" files the tests write and read, created in initTestCase and
    // kept for the whole run.
    QScopedPointer<TestDataDir> m_data;
    // The window's requests go to this service; its "/_test" paths control it and let the tests
    // inspect it.
    LocalService m_service;
    // The login reply from initTestCase; setRoom gives CRoomInfo a copy of it, with openHostMode
    // replaced, for each room state.
    QJsonObject m_login;
};

// Remembers the state of the watched questionnaire at every post of the two
// questionnaire channels, in order.
class PostWatcher : public QObject
{
    Q_OBJECT

public:
    // Subscribes to both channels at construction, so a watcher must exist before the action whose
    // posts it should see.
    explicit PostWatcher(QSharedPointer<QS::Questionnaire> watched)
        : m_watched(std::move(watched))
    {
        GEosSubscribe("publishQuestionnaire", this, SLOT(onPublish(const QVariantList &)));
        GEosSubscribe("stopQuestionnaire", this, SLOT(onStop(const QVariantList &)));
    }

    // One entry per post, such as "publish in state 0" or "stop in state 2 with a payload"; the
    // number is the watched questionnaire's state when the post arrives.
    QStringList posts;

public slots:
    void onPublish(const QVariantList &args) { record(QStringLiteral("publish"), args); }
    void onStop(const QVariantList &args) { record(QStringLiteral("stop"), args); }

private:
    // Reads the state at delivery time, so tests can tell whether a post came before or after the
    // local state change.
    void record(const QString &channel, const QVariantList &args)
    {
        posts << QStringLiteral("%1 in state %2%3")
                     .arg(channel)
                     .arg(m_watched->state())
                     .arg(args.isEmpty() ? QString() : QStringLiteral(" with a payload"));
    }

    QSharedPointer<QS::Questionnaire> m_watched;
};

namespace {

// What a message box showed, read from its named children while the answer function runs, before
// the box returns.
struct SeenBox
{
    QString text, title, ok, cancel;
    bool cancelShown = false;
    bool onTop = false;
    QPoint centre;
};

// Assumes the box has all four named children and reads them by object name; the title is trimmed
// of surrounding whitespace.
void record(SeenBox &seen, KivMessageBox &box)
{
    seen.text = box.findChild<QLabel *>(QStringLiteral("textLabel"))->text();
    seen.title = box.findChild<QLabel *>(QStringLiteral("titleLabel"))->text().trimmed();
    seen.ok = box.findChild<QPushButton *>(QStringLiteral("okButton"))->text();
    seen.cancel = box.findChild<QPushButton *>(QStringLiteral("cancelButton"))->text();
    seen.cancelShown = box.findChild<QPushButton *>(QStringLiteral("cancelButton"))->isVisibleTo(&box);
    seen.onTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen.centre = box.geometry().center();
}


// Every helper goes through the singleton, so all tests share one window, its host dialog and its
// data manager.
CQSMainWidget *list()
{
    return CQSMainWidget::instance();
}

QSharedPointer<QS::QuestionnaireDataManager> manager()
{
    return list()->dataManager();
}

// The rows in display order; rows waiting for their deletion are out of the layout.
QList<CQSOneTitleItem *> rows()
{
    QList<CQSOneTitleItem *> found;
    // Only widgets in the list layout count; items that are not a CQSOneTitleItem, such as
    // spacers, give null from qobject_cast and are skipped.
    QLayout *layout = list()->findChild<QWidget *>(QStringLiteral("titleListWidget"))->layout();
    for (int i = 0; i < layout->count(); ++i) {
        if (auto *row = qobject_cast<CQSOneTitleItem *>(layout->itemAt(i)->widget()))
            found << row;
    }
    return found;
}

QPushButton *rowButton(CQSOneTitleItem *row, const char *name)
{
    return row->findChild<QPushButton *>(QLatin1String(name));
}

QPushButton *listButton(const char *name)
{
    return list()->findChild<QPushButton *>(QLatin1String(name));
}

// Searched from whatever window currently hosts the list. The host changes once its dialog is
// deleted, so the result is looked up fresh on each call.
CQSWaitingDialog *overlay()
{
    return list()->window()->findChild<CQSWaitingDialog *>();
}

QString dialogTitle(KivDialog *dialog)
{
    // Reads the title label of the dialog's title bar, trimmed, as the sub-dialog checks compare
    // it.
    return dialog->titleWidget()->findChild<QLabel *>(QStringLiteral("titleLabel"))->text().trimmed();
}

// A questionnaire with one choice question, stored in the shared list.
QSharedPointer<QS::Questionnaire> addQuestionnaire(const QString &title, int state = QS::Created)
{
    // A fresh braced UUID on each call keeps local ids unique, so two questionnaires with the same
    // title never collide in the manager.
    const QString localId = QUuid::createUuid().toString(QUuid::WithBraces);
    QSharedPointer<QS::Questionnaire> made = QS::createQuestionnaire(localId);
    made->setTitle(title);
    QSharedPointer<QS::Question> question = QS::createQuestion(QS::SingleChoice);
    question->setContent(title + QStringLiteral("?"));
    for (int i = 0; i < 2; ++i) {
        QSharedPointer<QS::Option> option = QS::createOption();
        option->setIndex(i);
        option->setContent(QStringLiteral("%1 option %2").arg(title).arg(i));
        // Option 1 is marked correct, so each made questionnaire has one right answer out of two
        // options.
        option->setCorrect(i == 1);
        question->insertOption(i, option);
    }
    made->insertQuestion(0, question);
    made->setState(state);
    // Only the manager changes here; rows appear once updateQuestionnaireList or another
    // refreshing call runs.
    manager()->addQuestionnaire(localId, made);
    return made;
}

// Text, title and OK label of one message box, as answerBoxes records them.
struct Prompt
{
    QString text, title, ok;
};

// Answers every message box with the button and records what it said.
QList<Prompt> *answerBoxes(int button)
{
    // Function-static, so the returned pointer stays valid after the call; each call clears the
    // list, which also empties a list an earlier caller still holds.
    static QList<Prompt> seen;
    seen.clear();
    // The lambda uses the static directly instead of capturing it and gives the same button for
    // every box until cleanup removes the function.
    KivMessageBox::setAnswerFunction([button](KivMessageBox &box) {
        seen.append({box.findChild<QLabel *>(QStringLiteral("textLabel"))->text(),
                     box.findChild<QLabel *>(QStringLiteral("titleLabel"))->text().trimmed(),
                     box.findChild<QPushButton *>(QStringLiteral("okButton"))->text()});
        return button;
    });
    return &seen;
}

struct Chooser
{
    // Kind, caption, starting folder and filter of the latest chooser asked; calls counts the
    // choosers asked since answerChooser was called.
    KivFileDialog::Kind kind = KivFileDialog::OpenFile;
    QString caption, dir, filter;
    int calls = 0;
};

// Answers every file chooser with the path (empty: cancelled).
Chooser *answerChooser(const QString &path)
{
    static Chooser seen;
    // Reset by assigning into the same static object, so a pointer from an earlier call sees the
    // new values; exportThenImport reads through an old pointer after calling this again.
    seen = Chooser();
    KivFileDialog::setAnswerFunction(
        [path](KivFileDialog::Kind kind, const QString &caption, const QString &dir, const QString &filter) {
            seen.kind = kind;
            seen.caption = caption;
            seen.dir = dir;
            seen.filter = filter;
            ++seen.calls;
            // An empty path gives an empty list, which the window treats as a cancelled chooser.
            return path.isEmpty() ? QStringList() : QStringList{path};
        });
    return &seen;
}

// Runs inspect on the modal dialog the action opens, then closes it through
// its title bar; returns whether one opened.
bool inModalDialog(const std::function<void()> &action, const std::function<void(KivDialog *)> &inspect)
{
    bool opened = false;
    // Queued before action runs, so it fires inside the event loop of the modal dialog that action
    // opens, while that dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<KivDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        inspect(dialog);
        // Button 2 of the title bar is the one every test here clicks to end a dialog's modal run,
        // which lets action return.
        dialog->titleWidget()->button(2)->click();
    });
    action();
    // opened is true only if the timer found a KivDialog before action returned.
    return opened;
}

} // namespace

QJsonArray tst_CQSMainWidget::requests(const QString &path) const
{
    QJsonArray matching;
    // Reads the service's whole request log and keeps only exact path matches, so
    // "/api/questionnaire/publish" does not also count "/api/questionnaire/publish/stop".
    for (const QJsonValue &request : m_service.get(QStringLiteral("/_test/requests")).array()) {
        if (request.toObject().value(QStringLiteral("path")).toString() == path)
            matching.append(request);
    }
    return matching;
}

void tst_CQSMainWidget::script(const QString &mode) const
{
    // Sets how the service answers the next questionnaire request: the tests use "failure" for a
    // refusal and "silent" for no answer at all.
    m_service.post(QStringLiteral("/_test/questionnaires/next-reply"),
                   QJsonDocument(QJsonObject{{QStringLiteral("mode"), mode}}).toJson());
}

void tst_CQSMainWidget::setRoom(bool publishing, bool openHost, bool live, bool streamHost)
{
    QJsonObject login = m_login;
    // Only openHostMode is changed in the login; the other three flags are set on CRoomInfo after
    // parseLoginResult, on top of what the login gave.
    login.insert(QStringLiteral("openHostMode"), openHost ? 1 : 0);
    CRoomInfo *room = CRoomInfo::instance();
    room->parseLoginResult(QString::fromUtf8(QJsonDocument(login).toJson()));
    room->setPublishing(publishing);
    room->setLiveStatus(live);
    room->setStreamHost(streamHost);
}

void tst_CQSMainWidget::initTestCase()
{
    // The data folder and the service live for the whole run; per-test state is reset in init.
    m_data.reset(new TestDataDir);
    QVERIFY(m_data->isValid());
    QVERIFY(m_service.start());
    // Signs in once; the reply is kept so that setRoom can parse it again for every room state.
    m_login =
        signInAtService(m_service, QStringLiteral("demo-room"), QStringLiteral("teacher01"), QStringLiteral("demo"));
    QVERIFY(!m_login.isEmpty());
    m_service.exportAddresses();
}

void tst_CQSMainWidget::init()
{
    // Empties the service's questionnaire store and its request log, so request counts start at
    // zero in each test.
    m_service.post(QStringLiteral("/_test/questionnaires/reset"), QByteArray());
    m_service.post(QStringLiteral("/_test/requests/reset"), QByteArray());
    // Default room: publishing, no open host, live and holding the stream. By the rule
    // publishEnabledRule pins, this leaves publishing allowed.
    setRoom(true, false, true, true);
    QVERIFY(!CRoomInfo::instance()->sessionId().isEmpty());
}

void tst_CQSMainWidget::cleanup()
{
    // Removing the answer functions means later boxes and choosers are not answered by a lambda
    // whose captured locals are gone, as in questionBox.
    KivMessageBox::setAnswerFunction(nullptr);
    KivFileDialog::setAnswerFunction(nullptr);
    // Removes each questionnaire by its local id, then refreshes so the window drops its rows.
    for (const QSharedPointer<QS::Questionnaire> &questionnaire : manager()->questionnaires())
        manager()->removeQuestionnaire(questionnaire->localId());
    list()->updateQuestionnaireList();
    // Rows dropped by the refresh are deleted later; flushing deferred deletes here keeps them out
    // of the next test's findChild calls.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_CQSMainWidget::cleanupTestCase()
{
    m_service.post(QStringLiteral("/_test/questionnaires/reset"), QByteArray());
}

void tst_CQSMainWidget::oneSharedDataManager()
{
    // The singleton hands out the same shared manager each time, so something added through one
    // reference is seen through a new call.
    QSharedPointer<QS::QuestionnaireDataManager> first = CQSMainWidget::instance()->dataManager();
    QVERIFY(first);
    QCOMPARE(CQSMainWidget::instance()->dataManager(), first);
    first->addQuestionnaire(QStringLiteral("{shared}"), QS::createQuestionnaire(QStringLiteral("{shared}")));
    QVERIFY(CQSMainWidget::instance()->dataManager()->contains(QStringLiteral("{shared}")));
    first->removeQuestionnaire(QStringLiteral("{shared}"));
}

void tst_CQSMainWidget::questionBox_data()
{
    QTest::addColumn<QString>("okText");
    QTest::addColumn<QString>("cancelText");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("shownOk");
    QTest::addColumn<QString>("shownCancel");

    const QString ok = QStringLiteral("确定");
    const QString cancel = QStringLiteral("取消");
    // questionBox does not return the answer function's value as it is: Ok and Cancel map to fixed
    // integer codes, and a box closed with 0 gives 0.
    QTest::newRow("ok") << ok << cancel << KivMessageBox::Ok << 1024 << ok << cancel;
    QTest::newRow("cancel") << ok << cancel << KivMessageBox::Cancel << 4194304 << ok << cancel;
    QTest::newRow("closed") << ok << cancel << 0 << 0 << ok << cancel;
    // Empty button texts leave the labels the box has on its own; the expected strings are those
    // labels as they stand.
    QTest::newRow("empty texts keep the box's own") << QString() << QString() << KivMessageBox::Ok << 1024
                                                    << QStringLiteral("Ok") << QStringLiteral("Cancle");
}

void tst_CQSMainWidget::questionBox()
{
    QFETCH(QString, okText);
    QFETCH(QString, cancelText);
    QFETCH(int, answer);
    QFETCH(int, result);
    QFETCH(QString, shownOk);
    QFETCH(QString, shownCancel);

    QWidget parent;
    // The parent's geometry is set so the box's centre can be compared with it; the box must land
    // within 2 pixels, measured as Manhattan length.
    parent.setGeometry(300, 200, 602, 532);
    SeenBox seen;
    int calls = 0;
    KivMessageBox::setAnswerFunction([&](KivMessageBox &box) {
        ++calls;
        record(seen, box);
        return answer;
    });

    // The text carries markup and is expected back verbatim in the label.
    const int returned = CQSMainWidget::questionBox(&parent, QStringLiteral("<b>Delete</b> it?"), okText,
                                                    cancelText, QStringLiteral("删除问卷"));
    QCOMPARE(calls, 1);
    QCOMPARE(returned, result);
    QCOMPARE(seen.text, QStringLiteral("<b>Delete</b> it?"));
    QCOMPARE(seen.title, QStringLiteral("删除问卷"));
    QCOMPARE(seen.ok, shownOk);
    QCOMPARE(seen.cancel, shownCancel);
    // A question box shows its cancel button and stays on top of other windows.
    QVERIFY(seen.cancelShown);
    QVERIFY(seen.onTop);
    QVERIFY((seen.centre - parent.geometry().center()).manhattanLength() <= 2);
}

void tst_CQSMainWidget::promptBox()
{
    SeenBox seen;
    int calls = 0;
    KivMessageBox::setAnswerFunction([&](KivMessageBox &box) {
        ++calls;
        record(seen, box);
        return KivMessageBox::Ok;
    });
    // Without a parent the box still shows.
    CQSMainWidget::promptBox(nullptr, QStringLiteral("系统异常"), QStringLiteral("确定"), QStringLiteral("提示"));
    QCOMPARE(calls, 1);
    QCOMPARE(seen.text, QStringLiteral("系统异常"));
    QCOMPARE(seen.title, QStringLiteral("提示"));
    QCOMPARE(seen.ok, QStringLiteral("确定"));
    // A prompt box hides the cancel button, still stays on top, and shows exactly once per call.
    QVERIFY(!seen.cancelShown);
    QVERIFY(seen.onTop);
}

void tst_CQSMainWidget::emptyListThenImport()
{
    // With nothing stored, the refresh shows page 0, the empty-state page, and export is disabled
    // with a tooltip giving the reason.
    list()->updateQuestionnaireList();
    auto *pages = list()->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(list()->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("暂无问卷，请新建或者导入"));
    QVERIFY(!listButton("exportBtn")->isEnabled());
    QCOMPARE(listButton("exportBtn")->toolTip(), QStringLiteral("暂无问卷，无法导出"));

    // The smallest accepted import is one questionnaire with a title and no subjects; it gives no
    // prompt.
    const QByteArray file = R"({"questionnaires": [{"title": "Imported", "subjects": []}]})";
    QVERIFY(m_data->writeFile(QStringLiteral("one.qs"), file));
    const Chooser *chooser = answerChooser(m_data->filePath(QStringLiteral("one.qs")));
    QList<Prompt> *prompts = answerBoxes(KivMessageBox::Ok);
    QTest::mouseClick(listButton("importBtn"), Qt::LeftButton);
    QCOMPARE(chooser->calls, 1);
    QCOMPARE(chooser->kind, KivFileDialog::OpenFile);
    QCOMPARE(chooser->caption, QStringLiteral("Open file"));
    // The first chooser of the run opens in the documents folder.
    QCOMPARE(chooser->dir, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QCOMPARE(chooser->filter, QStringLiteral("files (*.qs)"));

    // A successful import switches to page 1, the list, enables export and clears its tooltip.
    QCOMPARE(pages->currentIndex(), 1);
    QCOMPARE(rows().size(), 1);
    QCOMPARE(rows().first()->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Imported"));
    QVERIFY(listButton("exportBtn")->isEnabled());
    QVERIFY(listButton("exportBtn")->toolTip().isEmpty());
    QVERIFY(prompts->isEmpty());
}

void tst_CQSMainWidget::rowsAreTintedEverySecond()
{
    const QStringList titles{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")};
    for (const QString &title : titles)
        addQuestionnaire(title);
    list()->updateQuestionnaireList();
    // A second refresh replaces the rows instead of adding to them.
    list()->updateQuestionnaireList();
    const QList<CQSOneTitleItem *> shown = rows();
    QCOMPARE(shown.size(), 3);
    // In this three-row list only the row at index 1 carries the tint; rows 0 and 2 have an empty
    // style sheet.
    const QString tint = QStringLiteral("QFrame{background-color: #e6f5fa;}");
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(shown.at(i)->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(), titles.at(i));
        QCOMPARE(shown.at(i)->styleSheet(), i == 1 ? tint : QString());
    }
}

// The rows pin one rule: the room must be publishing; in open host mode it must also be live and
// hold the stream; and no other questionnaire may be published. "open host, live, holding the
// stream" has every needed flag and nothing live, so it is enabled, while dropping either live or
// the stream turns it off.
void tst_CQSMainWidget::publishEnabledRule_data()
{
    QTest::addColumn<bool>("publishing");
    QTest::addColumn<bool>("openHost");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("streamHost");
    QTest::addColumn<bool>("oneLive");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("not publishing") << false << false << true << true << false << false;
    QTest::newRow("publishing") << true << false << false << false << false << true;
    QTest::newRow("open host, live, not holding the stream") << true << true << true << false << false << false;
    QTest::newRow("open host, holding the stream, not live") << true << true << false << true << false << false;
    QTest::newRow("open host, live, holding the stream") << true << true << true << true << false << true;
    QTest::newRow("one questionnaire live") << true << false << true << true << true << false;
    QTest::newRow("open host allowed, one live") << true << true << true << true << true << false;
}

void tst_CQSMainWidget::publishEnabledRule()
{
    QFETCH(bool, publishing);
    QFETCH(bool, openHost);
    QFETCH(bool, live);
    QFETCH(bool, streamHost);
    QFETCH(bool, oneLive);
    QFETCH(bool, enabled);

    setRoom(publishing, openHost, live, streamHost);
    // Confirms that setRoom's openHostMode reached CRoomInfo before the rows are built.
    QCOMPARE(CRoomInfo::instance()->openHostMode(), openHost);
    addQuestionnaire(QStringLiteral("New one"));
    // The middle questionnaire is Published or Stopped; only rows 0 and 2, both Created, are
    // checked.
    addQuestionnaire(QStringLiteral("Another"), oneLive ? QS::Published : QS::Stopped);
    addQuestionnaire(QStringLiteral("Third"));
    list()->updateQuestionnaireList();
    const QList<CQSOneTitleItem *> shown = rows();
    QCOMPARE(shown.size(), 3);
    for (CQSOneTitleItem *row : {shown.at(0), shown.at(2)}) {
        QCOMPARE(rowButton(row, "publishBtn")->isEnabled(), enabled);
        // Editing stays enabled whatever the room state.
        QVERIFY(rowButton(row, "editBtn")->isEnabled());
    }
}

void tst_CQSMainWidget::deleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("kept");

    // Only Ok deletes; Cancel and a box closed with 0 both keep the questionnaire.
    QTest::newRow("cancel") << int(KivMessageBox::Cancel) << true;
    QTest::newRow("closed") << 0 << true;
    QTest::newRow("ok") << int(KivMessageBox::Ok) << false;
}

void tst_CQSMainWidget::deleteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, kept);

    const QSharedPointer<QS::Questionnaire> doomed = addQuestionnaire(QStringLiteral("Doomed"));
    addQuestionnaire(QStringLiteral("Other"));
    list()->updateQuestionnaireList();
    QList<Prompt> *prompts = answerBoxes(answer);
    // The first row is "Doomed", since rows follow the order in which questionnaires were added to
    // the manager.
    QTest::mouseClick(rowButton(rows().first(), "deleteBtn"), Qt::LeftButton);
    QCOMPARE(prompts->size(), 1);
    QCOMPARE(prompts->first().text, QStringLiteral("您确定要删除此问卷吗？"));
    QCOMPARE(prompts->first().title, QStringLiteral("删除问卷"));
    QCOMPARE(prompts->first().ok, QStringLiteral("确定"));
    QCOMPARE(manager()->contains(doomed->localId()), kept);
    // The removal shows in both the manager and the rows without the test refreshing the list.
    QCOMPARE(rows().size(), kept ? 2 : 1);
    QCOMPARE(manager()->questionnaires().size(), kept ? 2 : 1);
}

void tst_CQSMainWidget::showMainDialogRefreshesAndRuns()
{
    addQuestionnaire(QStringLiteral("Shown"));
    // No refresh has run yet, so the new questionnaire has no row until showMainDialog refreshes.
    QVERIFY(rows().isEmpty());
    bool checked = false;
    // Runs inside showMainDialog's modal loop, which returns only after this closes the dialog.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<KivDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog, list()->window());
        QCOMPARE(dialogTitle(dialog), QStringLiteral("问卷"));
        QCOMPARE(dialog->size(), QSize(602, 532));
        QCOMPARE(rows().size(), 1);
        checked = true;
        dialog->titleWidget()->button(2)->click();
    });
    list()->showMainDialog();
    QVERIFY(checked);
    QVERIFY(!list()->window()->isVisible());
}

void tst_CQSMainWidget::windowOutlivesItsHostDialog()
{
    // The main window owns the hosting dialog; when it goes, the window stays.
    QPointer<QWidget> host = list()->window();
    QVERIFY(host != list());
    QPointer<CQSMainWidget> window = list();
    // Deletes the host through the QPointer's raw pointer; the pointer to the list must still be
    // set afterwards, and the list is left without a parent.
    delete host.data();
    QVERIFY(window);
    QCOMPARE(list()->parentWidget(), nullptr);
    QVERIFY(manager());

    // The next opening hosts it in a new dialog, with its overlay.
    addQuestionnaire(QStringLiteral("Still here"));
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<KivDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(list()->window(), dialog);
        QVERIFY(overlay());
        QCOMPARE(rows().size(), 1);
        checked = true;
        dialog->titleWidget()->button(2)->click();
    });
    // Opening again creates a new host dialog with an overlay inside it, and refreshes the list.
    list()->showMainDialog();
    QVERIFY(checked);
}

// The editor takes the window's size and position, while preview and statistics are 562x532 at
// (120, 130), 20 right of and 50 below the window. Titles end with the question count over 20: 0
// for a new questionnaire, and 1 for the stored one, to which addQuestionnaire gives one question.
// The views put the questionnaire's title in front.
void tst_CQSMainWidget::subDialogs_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("state");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("title");

    // The list's window is at (100, 80): the editor covers it, the views
    // stand beside it.
    QTest::newRow("new questionnaire") << "createBtn" << int(QS::Created) << QSize(602, 532) << QPoint(100, 80)
                                       << QStringLiteral("问卷(0/20)");
    QTest::newRow("edit") << "editBtn" << int(QS::Created) << QSize(602, 532) << QPoint(100, 80)
                          << QStringLiteral("问卷(1/20)");
    QTest::newRow("preview") << "previewBtn" << int(QS::Created) << QSize(562, 532) << QPoint(120, 130)
                             << QStringLiteral("Sub dialogs(1/20)");
    // Statistics are asked for on a Stopped questionnaire.
    QTest::newRow("statistics") << "staticsBtn" << int(QS::Stopped) << QSize(562, 532) << QPoint(120, 130)
                                << QStringLiteral("Sub dialogs(1/20)");
}

void tst_CQSMainWidget::subDialogs()
{
    QFETCH(QString, buttonName);
    QFETCH(int, state);
    QFETCH(QSize, size);
    QFETCH(QPoint, position);
    QFETCH(QString, title);

    const QSharedPointer<QS::Questionnaire> shown = addQuestionnaire(QStringLiteral("Sub dialogs"), state);
    list()->updateQuestionnaireList();
    // Moved after the refresh, so every sub-dialog's position is measured from a known window
    // position.
    list()->window()->move(100, 80);
    // The create button belongs to the list; the other buttons belong to the single row.
    QPushButton *button = buttonName == QLatin1String("createBtn")
                              ? listButton("createBtn")
                              : rowButton(rows().first(), buttonName.toLatin1().constData());
    QPointer<KivDialog> opened;
    const bool ran = inModalDialog([&] { QTest::mouseClick(button, Qt::LeftButton); },
                                   [&](KivDialog *dialog) {
                                       opened = dialog;
                                       // Each sub-dialog is parented to the list widget, which is
                                       // why findChildren on the list can show that none is left.
                                       QCOMPARE(dialog->parent(), list());
                                       QCOMPARE(dialog->size(), size);
                                       QCOMPARE(dialog->pos(), position);
                                       QCOMPARE(dialogTitle(dialog), title);
                                   });
    QVERIFY(ran);
    // Each sub-dialog goes with its view once its modal run is over.
    QVERIFY(!opened);
    // Closing a sub-dialog through its title bar adds or removes no questionnaire, not even when
    // it came from the create button.
    QVERIFY(list()->findChildren<KivDialog *>().isEmpty());
    QCOMPARE(manager()->questionnaires().size(), 1);
}

void tst_CQSMainWidget::publishThenStop()
{
    const QSharedPointer<QS::Questionnaire> quiz = addQuestionnaire(QStringLiteral("Live quiz"));
    // Made before the click so that the publish post is caught.
    PostWatcher watcher(quiz);
    list()->updateQuestionnaireList();
    QList<Prompt> *prompts = answerBoxes(KivMessageBox::Ok);

    QTest::mouseClick(rowButton(rows().first(), "publishBtn"), Qt::LeftButton);
    // The overlay shows while the request is on its way; QTRY polls because the reply comes back
    // through the event loop.
    QTRY_VERIFY(overlay()->isVisible());
    QCOMPARE(overlay()->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("正在发布，请稍候..."));
    // The expected string pins the state the questionnaire had when the publish post arrived; the
    // Published state is then waited on separately.
    QTRY_COMPARE(watcher.posts, QStringList{QStringLiteral("publish in state 0")});
    QTRY_COMPARE(quiz->state(), int(QS::Published));
    QVERIFY(!overlay()->isVisible());
    QCOMPARE(requests(QStringLiteral("/api/questionnaire/publish")).size(), 1);
    CQSOneTitleItem *row = rows().first();
    // A published row swaps its publish button for the stop and statistics buttons.
    QVERIFY(rowButton(row, "abortedBtn")->isVisibleTo(row));
    QVERIFY(rowButton(row, "staticsBtn")->isVisibleTo(row));
    QVERIFY(!rowButton(row, "publishBtn")->isVisibleTo(row));
    QVERIFY(manager()->hasPublished());

    QTest::mouseClick(rowButton(row, "abortedBtn"), Qt::LeftButton);
    QTRY_VERIFY(overlay()->isVisible());
    QCOMPARE(overlay()->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("正在终止，请稍候..."));
    QTRY_COMPARE(watcher.posts.size(), 2);
    // As with publish, the string pins the state seen when the stop post arrived.
    QCOMPARE(watcher.posts.last(), QStringLiteral("stop in state 2"));
    QVERIFY(!overlay()->isVisible());
    QCOMPARE(requests(QStringLiteral("/api/questionnaire/publish/stop")).size(), 1);
    row = rows().first();
    QVERIFY(!rowButton(row, "abortedBtn")->isVisibleTo(row));
    QVERIFY(rowButton(row, "staticsBtn")->isVisibleTo(row));
    // Both requests succeeded, and success shows no message box.
    QVERIFY(prompts->isEmpty());
}

void tst_CQSMainWidget::refusedRequests_data()
{
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("message");

    // "failure" gets an immediate refusal and "silent" no answer at all; each ends with its own
    // prompt text.
    QTest::newRow("publish refused") << false << "failure" << QStringLiteral("系统异常");
    QTest::newRow("publish unanswered") << false << "silent" << QStringLiteral("网络异常");
    QTest::newRow("stop refused") << true << "failure" << QStringLiteral("系统异常");
}

void tst_CQSMainWidget::refusedRequests()
{
    QFETCH(bool, stop);
    QFETCH(QString, mode);
    QFETCH(QString, message);

    const int state = stop ? QS::Published : QS::Created;
    const QSharedPointer<QS::Questionnaire> quiz = addQuestionnaire(QStringLiteral("Refused"), state);
    PostWatcher watcher(quiz);
    list()->updateQuestionnaireList();
    QList<Prompt> *prompts = answerBoxes(KivMessageBox::Ok);
    script(mode);
    const char *buttonName = stop ? "abortedBtn" : "publishBtn";
    QTest::mouseClick(rowButton(rows().first(), buttonName), Qt::LeftButton);
    const QString path = stop ? QStringLiteral("/api/questionnaire/publish/stop")
                              : QStringLiteral("/api/questionnaire/publish");
    QTRY_COMPARE(requests(path).size(), 1);
    if (mode == QLatin1String("silent"))
        scanTicks(61);

    // Exactly one prompt, with the message for this case, and by then the overlay is hidden.
    QTRY_COMPARE(prompts->size(), 1);
    QCOMPARE(prompts->first().text, message);
    QCOMPARE(prompts->first().title, QStringLiteral("提示"));
    QCOMPARE(prompts->first().ok, QStringLiteral("确定"));
    QVERIFY(!overlay()->isVisible());
    QCOMPARE(quiz->state(), state);
    // Waiting 600 ms shows that no delayed step changes the state or posts afterwards either.
    QTest::qWait(600);
    QCOMPARE(quiz->state(), state);
    QVERIFY(watcher.posts.isEmpty());
    // The row is usable again.
    QVERIFY(rowButton(rows().first(), buttonName)->isEnabled());
}

void tst_CQSMainWidget::broadcastEndStopsWithoutAnswer()
{
    addQuestionnaire(QStringLiteral("Before"), QS::Stopped);
    const QSharedPointer<QS::Questionnaire> live = addQuestionnaire(QStringLiteral("Live"), QS::Published);
    PostWatcher watcher(live);
    list()->updateQuestionnaireList();
    QList<Prompt> *prompts = answerBoxes(KivMessageBox::Ok);
    // The stop request will go unanswered.
    script(QStringLiteral("silent"));

    // Called directly, as at the end of a broadcast; unlike the stop button, it shows neither an
    // overlay nor a prompt.
    list()->stopPublishedQuestionnaire();
    QTRY_COMPARE(requests(QStringLiteral("/api/questionnaire/publish/stop")).size(), 1);
    // Until the wait ends, the questionnaire stays Published locally.
    QCOMPARE(live->state(), int(QS::Published));
    QVERIFY(!overlay()->isVisible());
    // After the scan ticks the questionnaire is stopped locally even without an answer, and
    // exactly one stop post goes out.
    scanTicks(61);
    QTRY_COMPARE(live->state(), int(QS::Stopped));
    QCOMPARE(watcher.posts, QStringList{QStringLiteral("stop in state 2")});
    QVERIFY(prompts->isEmpty());
    // Rows keep insertion order: index 0 is "Before" and index 1 is "Live".
    QVERIFY(!rowButton(rows().at(1), "abortedBtn")->isVisibleTo(rows().at(1)));
    QVERIFY(rowButton(rows().at(0), "staticsBtn")->isVisibleTo(rows().at(0)));
}

void tst_CQSMainWidget::broadcastEndWithNothingLive()
{
    const QSharedPointer<QS::Questionnaire> quiz = addQuestionnaire(QStringLiteral("Not live"));
    PostWatcher watcher(quiz);
    // The list shows the room's state after the broadcast ended at once.
    setRoom(false, false, false, false);
    // Nothing is published, so no stop request and no post follow; the call still builds the row,
    // although the test never called updateQuestionnaireList.
    list()->stopPublishedQuestionnaire();
    QCOMPARE(rows().size(), 1);
    // With the room no longer publishing, the publish button is off.
    QVERIFY(!rowButton(rows().first(), "publishBtn")->isEnabled());
    // A short wait gives any request time to arrive before checking that there was none.
    QTest::qWait(100);
    QVERIFY(requests(QStringLiteral("/api/questionnaire/publish/stop")).isEmpty());
    QVERIFY(watcher.posts.isEmpty());
}

void tst_CQSMainWidget::broadcastEndDuringPublish_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QStringList>("posts");
    // If the publish answer has not been applied, only the stop is posted; if it has, publish and
    // then stop are posted, each string pinning the state seen at its post.
    QTest::newRow("publish request on its way") << false << QStringList{"stop in state 2"};
    QTest::newRow("publish answered, not yet applied")
        << true << QStringList{"publish in state 0", "stop in state 2"};
}

// The broadcast ends while a questionnaire goes live: the stop wins, the
// service is told, and the answer card is free again.
void tst_CQSMainWidget::broadcastEndDuringPublish()
{
    QFETCH(bool, answered);
    QFETCH(QStringList, posts);
    const QSharedPointer<QS::Questionnaire> quiz = addQuestionnaire(QStringLiteral("Going live"));
    PostWatcher watcher(quiz);
    list()->updateQuestionnaireList();
    QList<Prompt> *prompts = answerBoxes(KivMessageBox::Ok);

    QTest::mouseClick(rowButton(rows().first(), "publishBtn"), Qt::LeftButton);
    // In the answered case, the broadcast ends only after the publish post has been seen.
    if (answered)
        QTRY_COMPARE(watcher.posts.size(), 1);
    list()->stopPublishedQuestionnaire();

    // Exactly one stop request reaches the service in both cases.
    QTRY_COMPARE(requests(QStringLiteral("/api/questionnaire/publish/stop")).size(), 1);
    QTRY_COMPARE(quiz->state(), int(QS::Stopped));
    QTRY_COMPARE(watcher.posts, posts);
    // The wait shows that a late publish answer neither makes the questionnaire Published again
    // nor adds a post.
    QTest::qWait(600);
    QCOMPARE(quiz->state(), int(QS::Stopped));
    QCOMPARE(watcher.posts, posts);
    QVERIFY(!overlay()->isVisible());
    QVERIFY(!manager()->hasPublished());
    QVERIFY(prompts->isEmpty());
    // The service holds it stopped.
    const QJsonObject kept = m_service.get(QStringLiteral("/_test/questionnaires")).object();
    QCOMPARE(kept.size(), 1);
    // The service's store is keyed by id; its single entry must be flagged as stopped.
    QVERIFY(kept.begin().value().toObject().value(QStringLiteral("stopped")).toBool());
    CQSOneTitleItem *row = rows().first();
    QVERIFY(!rowButton(row, "abortedBtn")->isVisibleTo(row));
}

void tst_CQSMainWidget::overlayClickedAwayKeepsTheRowLocked()
{
    const QSharedPointer<QS::Questionnaire> quiz = addQuestionnaire(QStringLiteral("Going live"));
    const QSharedPointer<QS::Questionnaire> other = addQuestionnaire(QStringLiteral("Other"));
    PostWatcher watcher(quiz);
    list()->updateQuestionnaireList();
    QList<Prompt> *prompts = answerBoxes(KivMessageBox::Ok);
    // The publish request is held unanswered, so the row stays locked for the rest of the test.
    script(QStringLiteral("silent"));

    QTest::mouseClick(rowButton(rows().first(), "publishBtn"), Qt::LeftButton);
    QTRY_VERIFY(overlay()->isVisible());
    // Clicking the overlay hides it without ending the publish.
    QTest::mouseClick(overlay(), Qt::LeftButton);
    QVERIFY(!overlay()->isVisible());
    // A refresh meanwhile keeps the lock.
    list()->updateQuestionnaireList();
    CQSOneTitleItem *row = rows().first();
    // The row being published keeps publish, edit and delete disabled; preview stays available.
    QVERIFY(!rowButton(row, "publishBtn")->isEnabled());
    QVERIFY(!rowButton(row, "editBtn")->isEnabled());
    QVERIFY(!rowButton(row, "deleteBtn")->isEnabled());
    QVERIFY(rowButton(row, "previewBtn")->isEnabled());
    // One questionnaire goes live at a time.
    QVERIFY(!rowButton(rows().at(1), "publishBtn")->isEnabled());
    QVERIFY(rowButton(rows().at(1), "editBtn")->isEnabled());

    // Even when asked without the buttons, nothing happens to it.
    bool modalOpened = false;
    // Any modal opened by the emitted signals would be caught and closed here; none may open.
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modalOpened = true;
            modal->close();
        }
    });
    // Emitting the row signals directly bypasses the disabled buttons; the window still ignores
    // them for the locked row and refuses a second publish from the other row.
    emit row->sigPublishedCurQuestionnaire(quiz->localId());
    emit row->sigEditCurQuestionnaire(quiz->localId());
    emit row->sigDeleteCurQuestionnaire(quiz->localId());
    emit rows().at(1)->sigPublishedCurQuestionnaire(other->localId());
    QTest::qWait(50);
    QVERIFY(!modalOpened);
    QVERIFY(prompts->isEmpty());
    QVERIFY(manager()->contains(quiz->localId()));
    // Still only the first publish request has reached the service.
    QCOMPARE(requests(QStringLiteral("/api/questionnaire/publish")).size(), 1);

    // The held publish ends refused; the row is free again.
    m_service.post(QStringLiteral("/_test/questionnaires/reset"), QByteArray());
    QTRY_COMPARE(prompts->size(), 1);
    QCOMPARE(prompts->first().text, QStringLiteral("系统异常"));
    row = rows().first();
    QVERIFY(rowButton(row, "publishBtn")->isEnabled());
    QVERIFY(rowButton(row, "editBtn")->isEnabled());
    QVERIFY(rowButton(row, "deleteBtn")->isEnabled());
    QVERIFY(rowButton(rows().at(1), "publishBtn")->isEnabled());
    // The refused publish leaves the questionnaire Created, with nothing posted.
    QCOMPARE(quiz->state(), int(QS::Created));
    QVERIFY(watcher.posts.isEmpty());
}

void tst_CQSMainWidget::exportThenImport()
{
    // The title mixes markup and non-Latin text; the row label at the end shows it back unchanged
    // after the round trip.
    const QSharedPointer<QS::Questionnaire> first = addQuestionnaire(QStringLiteral("第一 <b>one</b>"), QS::Published);
    const QSharedPointer<QS::Questionnaire> second = addQuestionnaire(QStringLiteral("Second"), QS::Stopped);
    list()->updateQuestionnaireList();
    QList<Prompt> *prompts = answerBoxes(KivMessageBox::Ok);
    const QString path = m_data->filePath(QStringLiteral("all.qs"));
    const Chooser *chooser = answerChooser(path);

    QTest::mouseClick(listButton("exportBtn"), Qt::LeftButton);
    QCOMPARE(chooser->calls, 1);
    // Export asks for a file to save; its filter differs from import's by the missing space.
    QCOMPARE(chooser->kind, KivFileDialog::SaveFile);
    QCOMPARE(chooser->caption, QStringLiteral("Save all questionnaires"));
    QCOMPARE(chooser->filter, QStringLiteral("files(*.qs)"));
    // Later ones open where the last file was picked.
    const QString folder = QFileInfo(m_data->filePath(QStringLiteral("one.qs"))).absolutePath() + QLatin1Char('/');
    QVERIFY2(chooser->dir.startsWith(folder), qPrintable(chooser->dir));
    // The proposed name is the prefix "Demo classroom_" followed by fourteen digits that start
    // with 20.
    QVERIFY2(QRegularExpression(QStringLiteral("^Demo classroom_20\\d{12}$"))
                 .match(chooser->dir.mid(folder.size()))
                 .hasMatch(),
             qPrintable(chooser->dir));
    QVERIFY(prompts->isEmpty());

    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The file has no UTF-8 byte order mark and holds exactly the manager's JSON in UTF-8.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(bytes, manager()->toJson().toUtf8());

    const QStringList oldIds{first->localId(), second->localId()};
    manager()->removeQuestionnaire(first->localId());
    manager()->removeQuestionnaire(second->localId());
    // Moves the file to another folder so the next choosers show which folder is remembered.
    QDir(m_data->path()).mkdir(QStringLiteral("elsewhere"));
    const QString moved = m_data->filePath(QStringLiteral("elsewhere/all.qs"));
    QVERIFY(QFile::rename(path, moved));
    chooser = answerChooser(moved);
    QTest::mouseClick(listButton("importBtn"), Qt::LeftButton);
    // The import chooser opens in the folder of the last file picked, the export path; the check
    // reads the record that answerChooser(moved) filled.
    QCOMPARE(chooser->dir, QFileInfo(path).absolutePath());
    // Installing a new answer reuses the same static, so chooser now describes the cancelled
    // import: it opened in the moved file's folder, and the cancel imports nothing more.
    answerChooser(QString());
    QTest::mouseClick(listButton("importBtn"), Qt::LeftButton);
    QCOMPARE(chooser->dir, QFileInfo(moved).absolutePath());
    const QList<QSharedPointer<QS::Questionnaire>> imported = manager()->questionnaires();
    QCOMPARE(imported.size(), 2);
    // Imported questionnaires come back in file order with the same JSON, while each one gets
    // state Created and a new local id.
    QCOMPARE(imported.at(0)->toJson(), first->toJson());
    QCOMPARE(imported.at(1)->toJson(), second->toJson());
    for (const QSharedPointer<QS::Questionnaire> &questionnaire : imported) {
        QCOMPARE(questionnaire->state(), int(QS::Created));
        QVERIFY(!oldIds.contains(questionnaire->localId()));
    }
    QCOMPARE(rows().size(), 2);
    QCOMPARE(rows().first()->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(), first->title());
}

void tst_CQSMainWidget::exportFailureIsTold()
{
    addQuestionnaire(QStringLiteral("Kept in memory"));
    list()->updateQuestionnaireList();
    QList<Prompt> *prompts = answerBoxes(KivMessageBox::Ok);

    // A cancelled chooser is no failure.
    answerChooser(QString());
    QTest::mouseClick(listButton("exportBtn"), Qt::LeftButton);
    QVERIFY(prompts->isEmpty());

    // A folder that is a regular file cannot take a file, not even for root.
    QVERIFY(m_data->writeFile(QStringLiteral("plain"), "not a folder"));
    const QString path = m_data->filePath(QStringLiteral("plain/all.qs"));
    answerChooser(path);
    QTest::mouseClick(listButton("exportBtn"), Qt::LeftButton);
    QCOMPARE(prompts->size(), 1);
    QCOMPARE(prompts->first().text, QStringLiteral("问卷导出失败"));
    QCOMPARE(prompts->first().title, QStringLiteral("提示"));
    QVERIFY(!QFile::exists(path));
    QFile plain(m_data->filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    QCOMPARE(plain.readAll(), QByteArray("not a folder"));
}

void tst_CQSMainWidget::importLeavesTheListOnBadInput_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");

    // Unparseable text, a JSON array, a missing file and a cancelled chooser all leave the list as
    // it was, with no prompt.
    QTest::newRow("not a questionnaire file") << "notes.qs" << QByteArray("just some notes, no JSON");
    QTest::newRow("a JSON array") << "array.qs" << QByteArray("[1, 2, 3]");
    QTest::newRow("missing file") << "missing.qs" << QByteArray();
    QTest::newRow("cancelled") << QString() << QByteArray();
}

void tst_CQSMainWidget::importLeavesTheListOnBadInput()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);

    const QSharedPointer<QS::Questionnaire> kept = addQuestionnaire(QStringLiteral("Kept"));
    const QString before = manager()->toJson();
    list()->updateQuestionnaireList();
    QList<Prompt> *prompts = answerBoxes(KivMessageBox::Ok);
    // The missing-file row writes nothing, so the chooser returns a path that does not exist.
    if (!content.isEmpty())
        QVERIFY(m_data->writeFile(fileName, content));
    answerChooser(fileName.isEmpty() ? QString() : m_data->filePath(fileName));
    QTest::mouseClick(listButton("importBtn"), Qt::LeftButton);
    // Compares the manager's whole JSON with the earlier snapshot, then checks that the same
    // questionnaire object is still first.
    QCOMPARE(manager()->toJson(), before);
    QCOMPARE(manager()->questionnaires().first(), kept);
    QCOMPARE(rows().size(), 1);
    QVERIFY(prompts->isEmpty());
}

namespace {
// A ".qs" file of one questionnaire: questions of options, texts of the lengths given.
QByteArray questionnaireFile(int questions, int options, int titleLength, int questionLength, int optionLength)
{
    // The title, each question and each option are one character repeated to the given length;
    // options are all marked wrong and indexed from 0. For example questionnaireFile(1, 2, 101,
    // 10, 10) gives one question with two options and a title of 101 characters.
    QJsonArray subjects;
    for (int i = 0; i < questions; ++i) {
        QJsonArray optionList;
        for (int k = 0; k < options; ++k)
            optionList.append(QJsonObject{{"content", QString(optionLength, QChar(0x9009))}, {"correct", 0}, {"index", k}});
        subjects.append(QJsonObject{
            {"content", QString(questionLength, QChar(0x9898))}, {"index", i}, {"options", optionList}, {"type", 0}});
    }
    const QJsonObject questionnaire{{"title", QString(titleLength, QChar(0x9898))}, {"subjects", subjects}};
    // Wrapped in a one-element "questionnaires" array, the same layout as emptyListThenImport's
    // file.
    return QJsonDocument(QJsonObject{{"questionnaires", QJsonArray{questionnaire}}}).toJson();
}
} // namespace

void tst_CQSMainWidget::importRefusesWhatTheEditorCannotMake_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("imported");

    // The first row sits exactly at every limit and is imported; each other row goes past one
    // limit, by one or by far, and is refused.
    QTest::newRow("the most the editor makes") << questionnaireFile(20, 10, 100, 300, 300) << true;
    QTest::newRow("21 questions") << questionnaireFile(21, 2, 10, 10, 10) << false;
    QTest::newRow("2,500 questions") << questionnaireFile(2500, 4, 10, 10, 10) << false;
    QTest::newRow("11 options") << questionnaireFile(1, 11, 10, 10, 10) << false;
    QTest::newRow("title of 101") << questionnaireFile(1, 2, 101, 10, 10) << false;
    // A million-character title is refused just like a title of 101.
    QTest::newRow("title of a million") << questionnaireFile(1, 2, 1000000, 10, 10) << false;
    QTest::newRow("question of 301") << questionnaireFile(1, 2, 10, 301, 10) << false;
    QTest::newRow("option of 301") << questionnaireFile(1, 2, 10, 10, 301) << false;
}

// A file holding more than the editor lets a questionnaire have was not
// made by it: it is refused whole, with a message, and the list stays.
void tst_CQSMainWidget::importRefusesWhatTheEditorCannotMake()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, imported);

    addQuestionnaire(QStringLiteral("Kept"));
    list()->updateQuestionnaireList();
    QList<Prompt> *prompts = answerBoxes(KivMessageBox::Ok);
    QVERIFY(m_data->writeFile(QStringLiteral("large.qs"), content));
    answerChooser(m_data->filePath(QStringLiteral("large.qs")));
    QTest::mouseClick(listButton("importBtn"), Qt::LeftButton);

    // A refused file adds nothing: the list keeps its one questionnaire and its one row.
    QCOMPARE(manager()->questionnaires().size(), imported ? 2 : 1);
    QCOMPARE(rows().size(), imported ? 2 : 1);
    if (imported) {
        QVERIFY(prompts->isEmpty());
        return;
    }
    // Exactly one prompt, naming the editor's limits.
    QCOMPARE(prompts->size(), 1);
    QCOMPARE(prompts->first().text,
             QStringLiteral("此文件中的问卷超出了编辑器的限制（每份问卷最多20道题，每题最多10个选项，标题最多100个字，"
                            "题目和选项最多300个字），未导入。"));
    QCOMPARE(prompts->first().title, QStringLiteral("提示"));
}

QTEST_MAIN(tst_CQSMainWidget)
#include "tst_CQSMainWidget.moc"
