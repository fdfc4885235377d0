// Label: widget
// The right-hand panel with its real pages, the real hub (its signals
// emitted directly), the engine stand-in's publish reports and the bus:
// what the room's online list does to the pages, when the answer card and
// the tools may be used, the tab pictures, the speak panel and the routing
// of announcements and private chats.
#include "CRightSideWidget.h"

#include "CBroadcastEngine.h"
#include "CChatWidgetNew.h"
#include "CMultiSpeaker.h"
#include "CNotice.h"
#include "CQSMainWidget.h"
#include "CRollCallWidget.h"
#include "CRoomInfo.h"
#include "RightSidePanelProbes.h"
#include "CVote.h"
#include "GEosObserverScheduler.h"
#include "KivDialog.h"
#include "SendRecorder.h"
#include "VelaEngine2Control.h"
#include "VelaRunoFlashWidget.h"
#include "VelaRunoMessage.h"
#include "VelaRunoOnlineList.h"
#include "VelaRunoOnlineQuestionAnswer.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The room id that context() puts into every message; the "another room" row sends room-2 to see
// how a message for a different room is treated.
const QString kRoom = QStringLiteral("room-1");
// Own user id, placed in the login result by enterRoom and passed as the third element of each
// linkPriUser notification.
const QString kOwnId = QStringLiteral("teacher01");
// Upper bound in milliseconds that reportPublish waits for the engine's callback report; past it
// the caller's QVERIFY fails.
const int kWaitMs = 20000;

// The program-wide message hub; the tests emit its signals directly, standing in for what the
// socket would deliver.
VelaRunoMessage* hub()
{
    return VelaRunoMessage::instance();
}

// The engine singleton whose publish reports the panel listens to; reportPublish sets its results
// and drives start and stop.
IBroadcastEngine* engine()
{
    return CBroadcastEngine::engine();
}

// The room's state flags as the login and the live state give them.
struct RoomState
{
    bool openHost = false;
    bool live = false;
    bool streamHost = false;
    bool publishing = false;
    bool mainSpeaker = false;
    bool documentMode = false;
};

// Builds a login JSON for the room singleton from the flags, then sets the room id, live status,
// stream host and publishing directly. Module is 4 in document mode and 2 otherwise, so a default
// RoomState gives module 2, openHostMode 0 and isMainSpeaker 0. makePanel calls this before
// constructing the panel, so the new panel sees this state from the start.
void enterRoom(const RoomState& state)
{
    CRoomInfo* room = CRoomInfo::instance();
    room->parseLoginResult(
        QStringLiteral(R"({"module":%1,"openHostMode":%2,"live":{"isMainSpeaker":%3},"user":{"id":"%4","name":"Wang"}})")
            .arg(state.documentMode ? 4 : 2)
            .arg(state.openHost ? 1 : 0)
            .arg(state.mainSpeaker ? 1 : 0)
            .arg(kOwnId));
    // These values are set after the parse, so they are the ones in place when the panel is built.
    room->setRoomId(kRoom);
    room->setLiveStatus(state.live);
    room->setStreamHost(state.streamHost);
    room->setPublishing(state.publishing);
}

// A questionnaire of the program's list that runs (published) while it lives.
class RunningQuestionnaire
{
public:
    // With running false nothing is added and m_added stays false. With true, a published
    // questionnaire is added under a fixed id, and m_added records what addQuestionnaire reported.
    explicit RunningQuestionnaire(bool running)
    {
        if (!running)
            return;
        auto questionnaire = QS::createQuestionnaire(kLocalId);
        questionnaire->setState(QS::Published);
        m_added = CQSMainWidget::instance()->dataManager()->addQuestionnaire(kLocalId, questionnaire);
    }
    // Removes only what this object added, so the program's list is left as it was for the next
    // data row.
    ~RunningQuestionnaire()
    {
        if (m_added)
            CQSMainWidget::instance()->dataManager()->removeQuestionnaire(kLocalId);
    }
    // True when the add outcome matches the request. With running false it is always true, because
    // m_added starts false; with true it fails when the add reported false.
    bool isValid(bool running) const { return m_added == running; }

private:
    // One fixed id, so only one instance should exist at a time; answerCardAndTools makes at most
    // one per row.
    static constexpr const char* kLocalId = "running-in-test";
    bool m_added = false;
};

// Starts from {"roomId": kRoom} and copies each field in. Because insert replaces an existing key,
// a roomId in fields would override kRoom. Example: context({{"userCount",3}}) yields
// {"roomId":"room-1","userCount":3} as compact JSON.
QByteArray context(const QJsonObject& fields)
{
    QJsonObject root{{"roomId", kRoom}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        root.insert(it.key(), it.value());
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// One online-list entry. The data rows also hand-build entries of other shapes to see how the
// panel skips or stores them.
QJsonObject user(const QString& id, const QString& name, const QString& role)
{
    return QJsonObject{{"id", id}, {"name", name}, {"role", role}};
}

} // namespace

// Each test builds a fresh panel through makePanel; cleanup destroys it and clears the application
// style sheet, so nothing carries from one test or data row to the next.
class tst_CRightSideWidget : public QObject
{
    Q_OBJECT

private:
    // Owns the panel under test. It is reset before a new one is built, so only one panel at a
    // time is connected to the hub and room singletons.
    std::unique_ptr<CRightSideWidget> m_panel;

    // The old panel is destroyed first, which disconnects it from the hub before the room state
    // changes. The room state is then set, and the new panel is built and shown; showing it lets
    // isVisible checks reflect the panel's own decisions.
    CRightSideWidget* makePanel(const RoomState& state = RoomState())
    {
        m_panel.reset();
        enterRoom(state);
        m_panel = std::make_unique<CRightSideWidget>();
        m_panel->show();
        return m_panel.get();
    }

    // Recursive search of the panel's descendants by object name; it returns null when nothing of
    // that name and type exists.
    template <typename T = QWidget>
    T* part(const char* name) const
    {
        return m_panel->findChild<T*>(QLatin1String(name));
    }
    QPushButton* button(const char* name) const { return part<QPushButton>(name); }
    QStackedWidget* stack() const { return part<QStackedWidget>("stackedWidget"); }
    QWidget* currentPage() const { return stack()->currentWidget(); }
    // Text of the online-list page's count label; the tests compare it as a string, for example
    // "9" after one kick from a count of 10.
    QString countShown() const
    {
        return part("onlineUserListWidget")->findChild<QLabel*>(QStringLiteral("label_qaNumber_show"))->text();
    }
    // Checked state of the chat page's silence box; onlineListIntake expects it set when the room
    // settings do not allow chat.
    bool chatSilenced() const { return part<QCheckBox>("checkBox_slient")->isChecked(); }
    // Checked state of the button named pushButton under the question page; it follows
    // allow_question in the same way.
    bool questionsSilenced() const
    {
        return part("onlineQuestion_AnswerWidget")->findChild<QPushButton*>(QStringLiteral("pushButton"))->isChecked();
    }
    // The panel's role lookup with "default" as the fallback, so an id that is not stored, or was
    // left out because it was kicked, reads "default".
    QString role(const QString& id) const { return m_panel->roleToString(id, QStringLiteral("default")); }
    // Emits the online-list signal with raw bytes, the way the socket would, so non-JSON input can
    // be sent too.
    static void receive(const QByteArray& bytes) { emit hub()->sigSocketIO_onlineList(bytes); }

    // The entries of the chat's name menu for a student's message link, and
    // what the first entry sends.
    QPair<QString, QString> gagEntryFor(const QString& id, const QString& name)
    {
        // A message from this student gives the chat view a line carrying the student's name link
        // to right-click.
        emit hub()->sigSocketIO_chatMsg(id, name, QStringLiteral("hi"), QStringLiteral("student"),
                                        QStringLiteral("10:00:00"));
        // The view shows a line at the end of the event loop's turn.
        QCoreApplication::processEvents();
        // linkPointOf locates the name in the view, so the context-menu request below lands on
        // that student's link.
        auto* view = part<QTextBrowser>("textBrowser");
        const QPoint point = linkPointOf(view, name);
        QString entry;
        // Created before the menu opens, so the send made by triggering the first entry is
        // recorded.
        SendRecorder sends;
        // The handler is armed before the request is emitted. The code reads entry and the sends
        // right after the emit returns, so it relies on the menu being opened and handled within
        // that emit.
        whileMenuOpen([&entry](QMenu* menu) {
            entry = menu->actions().value(0)->text();
            menu->actions().value(0)->trigger();
            menu->close();
        });
        emit view->customContextMenuRequested(point);
        const auto sent = sends.sends();
        // The second element is "action payload", for example remove_list {"userid":"s1"}, or
        // empty when the entry sent nothing.
        return {entry, sent.isEmpty() ? QString() : sent.first().action + QLatin1Char(' ') + sent.first().payload};
    }

    // Reports a start (result 0) or stop of publishing from the engine's
    // thread and lets the panel take it.
    static bool reportPublish(bool start)
    {
        // The callback name whose report count is compared; the start and stop reports are counted
        // separately.
        const char* callback = start ? "OnStartPublish" : "OnStopPublish";
        // Counting before the call means only a report newer than any earlier test's is accepted,
        // because the wait below needs before + 1.
        const int before = VelaEngine2Control::reportCount(engine(), callback);
        if (start) {
            // Result 0 makes the start report a success, which is what lets the panel enable the
            // answer card.
            VelaEngine2Control::setStartPublishResult(engine(), 0, std::string());
            engine()->startPublish();
        } else {
            VelaEngine2Control::setStopPublishResult(engine(), 0);
            engine()->stopPublish();
        }
        if (!VelaEngine2Control::waitForReport(engine(), callback, before + 1, kWaitMs))
            return false;
        // The report reaches the panel across threads as a posted event. Delivering posted events
        // here makes the panel handle it before this returns and the caller checks the widgets.
        QCoreApplication::sendPostedEvents();
        return true;
    }

    // The more-menu's entries that are enabled.
    QStringList enabledMenuEntries()
    {
        // Collects enabled entry texts in menu order; answerCardAndTools compares the list
        // including its order.
        QStringList enabled;
        whileMenuOpen([&enabled](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->isEnabled())
                    enabled << action->text();
            }
            menu->close();
        });
        // Clicking the more button opens the menu that the handler above inspects.
        button("moreBtn")->click();
        return enabled;
    }

private slots:
    void initTestCase();
    void cleanup();
    void formAndTabPictures();
    void onlineListIntake_data();
    void onlineListIntake();
    void kickedUsersAreLeftOutForTwentyTicks();
    void blacklistReachesChatMenu();
    void answerCardAndTools_data();
    void answerCardAndTools();
    void newMessagePictures_data();
    void newMessagePictures();
    void speakPanelPicture();
    void removedPagesStayHiddenChildren_data();
    void removedPagesStayHiddenChildren();
    void streamSwitch_data();
    void streamSwitch();
    void speakPanelFollowsStreamMessages_data();
    void speakPanelFollowsStreamMessages();
    void announcementRouting();
    void privateChatRouting();
    void rollCallDialog();
    void answerCardDialog();
    void menuEntriesOpenTheirTools_data();
    void menuEntriesOpenTheirTools();
};

void tst_CRightSideWidget::initTestCase()
{
    // The singletons must exist before any panel is built, and a default room state is set once
    // for the whole run.
    QVERIFY(CBroadcastEngine::instance());
    QVERIFY(engine());
    enterRoom(RoomState());
    QVERIFY(hub());
}

void tst_CRightSideWidget::cleanup()
{
    m_panel.reset();
    // formAndTabPictures sets an application-wide style sheet; clearing it keeps that from
    // affecting later tests.
    qApp->setStyleSheet(QString());
}

void tst_CRightSideWidget::formAndTabPictures()
{
    makePanel();
    QCOMPARE(m_panel->objectName(), QStringLiteral("CRightSideWidget"));
    // Expected pages in stack index order. Comparing metaObject pointers checks the exact class,
    // so a subclass would not match.
    const QList<QPair<QString, const QMetaObject*>> pages{
        {"chatWidget", &CChatWidgetNew::staticMetaObject},
        {"onlineQuestion_AnswerWidget", &VelaRunoOnlineQuestionAnswer::staticMetaObject},
        {"onlineUserListWidget", &VelaRunoOnlineList::staticMetaObject},
        {"audioInteractionWidget", &QWidget::staticMetaObject},
        {"noticeWidget", &CNotice::staticMetaObject}};
    QCOMPARE(stack()->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(stack()->widget(i)->objectName(), pages.at(i).first);
        QCOMPARE(stack()->widget(i)->metaObject(), pages.at(i).second);
    }
    auto* audio = part("audioInteractionWidget");
    // Both the speaker list and the speak panel sit on the audio page rather than in the stack.
    QCOMPARE(part<CMultiSpeaker>("mutiSpeakerWidget")->parentWidget(), audio);
    QCOMPARE(part<VelaRunoFlashWidget>("flash")->parentWidget(), audio);
    // Outside open-host rooms the speaker list stays hidden.
    QVERIFY(part("mutiSpeakerWidget")->isHidden());
    QVERIFY(!part("flash")->isHidden());

    // The chat page is the one shown after construction, with its tab checked.
    QCOMPARE(currentPage(), part("chatWidget"));
    QVERIFY(button("chatBtn")->isChecked());
    // With nothing published yet the answer card is off; default module 2 gives the non-document
    // tooltip.
    QVERIFY(!button("voteBtn")->isEnabled());
    QCOMPARE(button("voteBtn")->toolTip(), QStringLiteral("开始直播后才能使用"));

    // Each tab shows its page; the group keeps one tab checked.
    const QList<QPair<const char*, const char*>> tabs{{"qaBtn", "onlineQuestion_AnswerWidget"},
                                                      {"onlineUserBtn", "onlineUserListWidget"},
                                                      {"audioBtn", "audioInteractionWidget"},
                                                      {"noticeBtn", "noticeWidget"},
                                                      {"chatBtn", "chatWidget"}};
    for (const auto& tab : tabs) {
        QTest::mouseClick(button(tab.first), Qt::LeftButton);
        QCOMPARE(currentPage()->objectName(), QLatin1String(tab.second));
        QVERIFY(button(tab.first)->isChecked());
    }

    // The application style sheet pictures the tabs by their object names.
    QFile sheet(QStringLiteral(":/res/Resources/velalive.qss"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    // The size checks below expect this panel size under the loaded sheet.
    m_panel->resize(323, 530);
    // moreBtn is grabbed too, although it has no page in the stack.
    for (const char* name : {"chatBtn", "audioBtn", "onlineUserBtn", "qaBtn", "noticeBtn", "moreBtn"}) {
        // grab renders the button as drawn with the application sheet, so the pixel check sees the
        // sheet's picture.
        const QImage look = button(name)->grab().toImage();
        QCOMPARE(look.size(), QSize(50, 60));
        // The picture's text bar in its grey.
        QCOMPARE(look.pixelColor(25, 45), QColor(102, 102, 102));
    }
}

void tst_CRightSideWidget::onlineListIntake_data()
{
    // Each row sends message after a base message of count 3 with user base as student. The kicked
    // ids are notified in between. count and roles are what the panel shows afterwards, as
    // "id=role" pairs, and adminOnly is whether PhotoWidget shows within the online-list page.
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("kicked");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("roles");
    QTest::addColumn<bool>("chatSilenced");
    QTest::addColumn<bool>("questionsSilenced");
    QTest::addColumn<bool>("adminOnly");

    // Five users, one of each role spelled in lower case, plus two students.
    const QJsonArray everyone{user("t1", "Wang", "publisher"), user("a1", "Li", "teacher"), user("h1", "Zhao", "host"),
                              user("s1", "Ann", "student"), user("s2", "Bo", "student")};
    const QJsonObject allowBoth{{"allow_chat", "true"}, {"allow_question", "true"}};
    // A normal message for this room: count 5, every role stored, and the string "true" settings
    // clear both silence states.
    QTest::newRow("accepted") << context({{"userCount", 5}, {"onlineUsers", everyone}, {"roomSettings", allowBoth}})
                              << QStringList() << "5"
                              << QStringList{"t1=publisher", "a1=teacher", "h1=host", "s1=student", "s2=student"}
                              << false << false << false;
    // For room-2 the count and silence states stay as the base message left them. base reads
    // default afterwards, and t1 is not stored, so the base message's roles do not survive this
    // message.
    QJsonObject otherRoom{{"roomId", "room-2"}, {"userCount", 9}, {"onlineUsers", everyone},
                          {"roomSettings", QJsonObject{{"allow_chat", "false"}}}};
    QTest::newRow("another room") << QJsonDocument(otherRoom).toJson() << QStringList() << "3"
                                  << QStringList{"t1=default", "s1=default", "base=default"} << false << false << false;
    // Bytes that are not JSON behave like the other room's message: count 3 kept, base's role
    // gone.
    QTest::newRow("not JSON") << QByteArray("room_context") << QStringList() << "3" << QStringList{"base=default"}
                              << false << false << false;
    // Both kicked ids are subtracted from the count, 10 - 2 = 8, and are not stored; the others
    // keep their roles.
    QTest::newRow("kicked ids") << context({{"userCount", 10}, {"onlineUsers", everyone}, {"roomSettings", allowBoth}})
                                << QStringList{"s1", "a1"} << "8"
                                << QStringList{"s1=default", "a1=default", "s2=student", "t1=publisher"} << false
                                << false << false;
    // An entry whose id is exceed_max_threshold turns on PhotoWidget; the entry itself is stored
    // as a student.
    QTest::newRow("exceed_max_threshold")
        << context({{"userCount", 4},
                    {"onlineUsers", QJsonArray{user("exceed_max_threshold", "", "student"), user("t1", "Wang", "publisher")}},
                    {"roomSettings", allowBoth}})
        << QStringList() << "4" << QStringList{"exceed_max_threshold=student", "t1=publisher"} << false << false << true;
    // Kicked, the entry is left out and subtracted (4 - 1 = 3), yet PhotoWidget still shows.
    // Without roomSettings both silence states are set.
    QTest::newRow("kicked exceed_max_threshold")
        << context({{"userCount", 4}, {"onlineUsers", QJsonArray{user("exceed_max_threshold", "", "student")}}})
        << QStringList{"exceed_max_threshold"} << "3" << QStringList{"exceed_max_threshold=default"} << true << true
        << true;
    // "Teacher" and "assistant" stay default, so roles match case-sensitively against a known set.
    // The empty id, the numeric id 7 and the bare string "s9" are not stored; only s3 is.
    QTest::newRow("other case, other roles, empty ids")
        << context({{"userCount", 2},
                    {"onlineUsers", QJsonArray{user("x1", "X", "Teacher"), user("x2", "Y", "assistant"),
                                               user("", "Z", "student"), QJsonObject{{"id", 7}, {"role", "student"}},
                                               "s9", user("s3", "Cy", "student")}}})
        << QStringList() << "2" << QStringList{"x1=default", "x2=default", "7=default", "s3=student"} << true << true
        << false;
    // d1 comes first as host and d2 last as teacher; in both orders the stored role is student.
    QTest::newRow("same id twice")
        << context({{"userCount", 2},
                    {"onlineUsers", QJsonArray{user("d1", "Dee", "host"), user("d1", "Dee", "student"),
                                               user("d2", "Ed", "student"), user("d2", "Ed", "teacher")}}})
        << QStringList() << "2" << QStringList{"d1=student", "d2=student"} << true << true << false;
    // JSON booleans do not count as allowed; only the string "true" clears a silence state.
    QTest::newRow("allow as booleans")
        << context({{"userCount", 1}, {"roomSettings", QJsonObject{{"allow_chat", true}, {"allow_question", true}}}})
        << QStringList() << "1" << QStringList() << true << true << false;
    // "TRUE" in capitals does not allow questions, so the match is case-sensitive.
    QTest::newRow("allow_chat only")
        << context({{"userCount", 1}, {"roomSettings", QJsonObject{{"allow_chat", "true"}, {"allow_question", "TRUE"}}}})
        << QStringList() << "1" << QStringList() << false << true << false;
    // A count given as a string shows as 0.
    QTest::newRow("missing count") << context({{"userCount", "7"}}) << QStringList() << "0" << QStringList() << true
                                   << true << false;
}

void tst_CRightSideWidget::onlineListIntake()
{
    QFETCH(QByteArray, message);
    QFETCH(QStringList, kicked);
    QFETCH(QString, count);
    QFETCH(QStringList, roles);
    QFETCH(bool, chatSilenced);
    QFETCH(bool, questionsSilenced);
    QFETCH(bool, adminOnly);
    // A fresh panel per row, so kicks and roles from earlier rows cannot leak in.
    makePanel();
    // What the panel showed before: three users, chat and questions allowed.
    receive(context({{"userCount", 3},
                     {"onlineUsers", QJsonArray{user("base", "Base", "student")}},
                     {"roomSettings", QJsonObject{{"allow_chat", "true"}, {"allow_question", "true"}}}}));
    QCOMPARE(countShown(), QStringLiteral("3"));
    QCOMPARE(role(QStringLiteral("base")), QStringLiteral("student"));
    QVERIFY(!this->chatSilenced());
    QVERIFY(!this->questionsSilenced());
    // The kicks come after the base message and before the row's message, so the message is read
    // with them in force.
    for (const QString& id : kicked)
        GEosNotify("killOutUser", QVariantList{id});

    receive(message);
    QCOMPARE(countShown(), count);
    for (const QString& entry : roles) {
        const QStringList pair = entry.split(QLatin1Char('='));
        QCOMPARE(role(pair.at(0)), pair.at(1));
    }
    QCOMPARE(this->chatSilenced(), chatSilenced);
    QCOMPARE(this->questionsSilenced(), questionsSilenced);
    // isVisibleTo is measured against the page, so whether the online-list tab is the current one
    // does not matter.
    QCOMPARE(part("PhotoWidget")->isVisibleTo(part("onlineUserListWidget")), adminOnly);
}

void tst_CRightSideWidget::kickedUsersAreLeftOutForTwentyTicks()
{
    makePanel();
    // Count 10 with s1 and s2 present; each receive below resends this same message.
    const QByteArray message = context({{"userCount", 10},
                                        {"onlineUsers", QJsonArray{user("s1", "Ann", "student"), user("s2", "Bo", "student")}}});
    receive(message);
    QCOMPARE(countShown(), QStringLiteral("10"));

    // A kick lowers the count at once, a second kick of the same id does not.
    GEosNotify("killOutUser", QVariantList{QStringLiteral("s1")});
    QCOMPARE(countShown(), QStringLiteral("9"));
    GEosNotify("killOutUser", QVariantList{QStringLiteral("s1")});
    QCOMPARE(countShown(), QStringLiteral("9"));
    // A kick without an id changes nothing.
    GEosNotify("killOutUser", QVariantList());
    QCOMPARE(countShown(), QStringLiteral("9"));

    // The timer slot is invoked by name nineteen times instead of waiting on a timer; invokeMethod
    // returns false if no such slot exists.
    for (int tick = 1; tick <= 19; ++tick)
        QVERIFY(QMetaObject::invokeMethod(m_panel.get(), "onKillOutTimer"));
    // A second kick meanwhile keeps the ticks left.
    GEosNotify("killOutUser", QVariantList{QStringLiteral("s1")});
    // At nineteen ticks s1 is still left out: 10 - 1 = 9, and its role reads default.
    receive(message);
    QCOMPARE(countShown(), QStringLiteral("9"));
    QCOMPARE(role(QStringLiteral("s1")), QStringLiteral("default"));

    // The twentieth tick releases s1, so the next message counts it (10) and stores it as a
    // student again.
    QVERIFY(QMetaObject::invokeMethod(m_panel.get(), "onKillOutTimer"));
    receive(message);
    QCOMPARE(countShown(), QStringLiteral("10"));
    QCOMPARE(role(QStringLiteral("s1")), QStringLiteral("student"));
}

void tst_CRightSideWidget::blacklistReachesChatMenu()
{
    makePanel();
    const QJsonArray students{user("s1", "Ann", "student"), user("s2", "Bo", "student")};
    // blackList is keyed by user id; s1 is on it, s2 is not.
    receive(context({{"onlineUsers", students}, {"blackList", QJsonObject{{"s1", "Ann"}}}}));
    // A listed student's first menu entry is "No Gag" and sends remove_list. An unlisted one gets
    // " Gag ", with its spaces, which sends blacklist_user; both payloads carry the student's id.
    QCOMPARE(gagEntryFor(QStringLiteral("s1"), QStringLiteral("Ann")),
             qMakePair(QStringLiteral("No Gag"), QStringLiteral("remove_list {\"userid\":\"s1\"}")));
    QCOMPARE(gagEntryFor(QStringLiteral("s2"), QStringLiteral("Bo")),
             qMakePair(QStringLiteral(" Gag "), QStringLiteral("blacklist_user {\"userid\":\"s2\"}")));

    // The next list replaces the stored one.
    receive(context({{"onlineUsers", students}, {"blackList", QJsonObject{{"s2", "Bo"}}}}));
    QCOMPARE(gagEntryFor(QStringLiteral("s1"), QStringLiteral("Ann")).first, QStringLiteral(" Gag "));
    QCOMPARE(gagEntryFor(QStringLiteral("s2"), QStringLiteral("Bo")).first, QStringLiteral("No Gag"));
}

void tst_CRightSideWidget::answerCardAndTools_data()
{
    QTest::addColumn<bool>("openHost");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("streamHost");
    QTest::addColumn<bool>("publishing");
    QTest::addColumn<bool>("questionnaire");
    QTest::addColumn<bool>("documentMode");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("enabledAfterQuestionnaireStops");

    // Outside open-host rooms, publishing alone enables the card, even when not live. In open-host
    // rooms it also needs live and stream host. A running questionnaire keeps it off until the
    // questionnaire stops.
    QTest::newRow("publishing") << false << false << false << true << false << false << true << true;
    // Document mode uses the other disabled tooltip; without publishing the card stays off even
    // though live and stream host.
    QTest::newRow("not publishing") << false << true << true << false << false << true << false << false;
    QTest::newRow("questionnaire running") << false << false << false << true << true << false << false << true;
    QTest::newRow("open host, live stream host") << true << true << true << true << false << true << true << true;
    QTest::newRow("open host, not stream host") << true << true << false << true << false << false << false << false;
    QTest::newRow("open host, not live") << true << false << true << true << false << false << false << false;
    QTest::newRow("open host, questionnaire running") << true << true << true << true << true << true << false << true;
}

void tst_CRightSideWidget::answerCardAndTools()
{
    QFETCH(bool, openHost);
    QFETCH(bool, live);
    QFETCH(bool, streamHost);
    QFETCH(bool, publishing);
    QFETCH(bool, questionnaire);
    QFETCH(bool, documentMode);
    QFETCH(bool, enabled);
    QFETCH(bool, enabledAfterQuestionnaireStops);
    RoomState state;
    state.openHost = openHost;
    state.live = live;
    state.streamHost = streamHost;
    state.publishing = publishing;
    state.documentMode = documentMode;
    makePanel(state);
    // Added after the panel is built, so the panel learns of it only through the checks below.
    RunningQuestionnaire running(questionnaire);
    QVERIFY(running.isValid(questionnaire));
    QPushButton* vote = button("voteBtn");
    // The disabled tooltip depends on the module: document mode uses one text, every other mode
    // the other.
    const QString disabledTip = documentMode ? QStringLiteral("上课后才能使用") : QStringLiteral("开始直播后才能使用");
    QVERIFY(!vote->isEnabled());
    QCOMPARE(vote->toolTip(), disabledTip);

    // The engine's start report enables it when allowed, else leaves it.
    QVERIFY(reportPublish(true));
    QCOMPARE(vote->isEnabled(), enabled);
    // Enabling clears the tooltip; staying disabled keeps the disabled text.
    QCOMPARE(vote->toolTip(), enabled ? QString() : disabledTip);
    // Its stop report always disables it.
    QVERIFY(reportPublish(false));
    QVERIFY(!vote->isEnabled());
    QCOMPARE(vote->toolTip(), disabledTip);

    // The room's publish messages set it by the same rule.
    emit hub()->sigMsg_toStartPublish();
    QCOMPARE(vote->isEnabled(), enabled);
    QCOMPARE(vote->toolTip(), enabled ? QString() : disabledTip);
    emit hub()->sigMsg_toStopPublish();
    // Unlike the engine's stop report, the room's stop message leaves the card as the rule
    // decides, so enabled rows stay enabled.
    QCOMPARE(vote->isEnabled(), enabled);

    // The more-menu offers the roll call and the lottery by the same rule.
    QStringList entries{QStringLiteral("问卷"), QStringLiteral("广播")};
    if (enabled)
        entries = QStringList{QStringLiteral("签到"), QStringLiteral("抽奖")} + entries;
    QCOMPARE(enabledMenuEntries(), entries);

    // A questionnaire published disables it; one stopped enables it again
    // whenever the room state allows, the list not asked.
    GEosNotify("publishQuestionnaire", QVariantList());
    QVERIFY(!vote->isEnabled());
    QCOMPARE(vote->toolTip(), QString());
    GEosNotify("stopQuestionnaire", QVariantList());
    // In the questionnaire-running rows the added questionnaire is still listed, yet the stop
    // enables the card, because the stop does not look at the list.
    QCOMPARE(vote->isEnabled(), enabledAfterQuestionnaireStops);
}

void tst_CRightSideWidget::newMessagePictures_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("picture");
    QTest::newRow("chat") << "chatBtn" << "chatBtn";
    QTest::newRow("questions") << "qaBtn" << "qaBtn";
}

void tst_CRightSideWidget::newMessagePictures()
{
    QFETCH(QString, tab);
    QFETCH(QString, picture);
    makePanel();
    // Numbering the questions makes each id unique (q-1, q-2), so the second news item is not a
    // repeat of the first.
    int questions = 0;
    const auto news = [&] {
        if (tab == QLatin1String("chatBtn")) {
            emit hub()->sigSocketIO_chatMsg(QStringLiteral("s1"), QStringLiteral("Ann"), QStringLiteral("hello"),
                                            QStringLiteral("student"), QStringLiteral("10:00:00"));
        } else {
            QString content = QStringLiteral("why?");
            emit hub()->sigSocketIO_question(QStringLiteral("q-%1").arg(++questions), QStringLiteral("s1"),
                                             QStringLiteral("Ann"), content);
        }
    };
    QPushButton* tabButton = m_panel->findChild<QPushButton*>(tab);
    // The closing parenthesis makes the match end at the image's url( ... ) in the button's own
    // sheet, so chatBtn.png cannot match chatBtn_new.png.
    const QString marked = QStringLiteral("newMac/%1_new.png)").arg(picture);
    const QString plain = QStringLiteral("newMac/%1.png)").arg(picture);

    // News while another tab is shown marks the tab until it is clicked.
    QTest::mouseClick(button("noticeBtn"), Qt::LeftButton);
    news();
    QVERIFY2(tabButton->styleSheet().contains(marked), qPrintable(tabButton->styleSheet()));
    // Further news keeps the mark rather than toggling it.
    news();
    QVERIFY(tabButton->styleSheet().contains(marked));
    // Clicking the tab shows its page, which restores the plain picture.
    QTest::mouseClick(tabButton, Qt::LeftButton);
    QVERIFY(tabButton->isChecked());
    QVERIFY2(tabButton->styleSheet().contains(plain), qPrintable(tabButton->styleSheet()));
    // None while its page is shown.
    news();
    QVERIFY(tabButton->styleSheet().contains(plain));
}

void tst_CRightSideWidget::speakPanelPicture()
{
    makePanel();
    auto* flash = part<VelaRunoFlashWidget>("flash");
    QPushButton* audio = button("audioBtn");
    // Starting an interaction swaps the audio tab to its audioing picture; stopping swaps it back.
    emit flash->sigStartInteraction();
    QVERIFY(audio->styleSheet().contains(QLatin1String("newMac/audioing.png)")));
    emit flash->sigStopInteraction();
    QVERIFY(audio->styleSheet().contains(QLatin1String("newMac/audio.png)")));
}

void tst_CRightSideWidget::removedPagesStayHiddenChildren_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("tab");
    QTest::newRow("questions") << "removeQATab" << "onlineQuestion_AnswerWidget" << "qaBtn";
    QTest::newRow("chat") << "removeChatTab" << "chatWidget" << "chatBtn";
    QTest::newRow("online users") << "removeOnlineUserTab" << "onlineUserListWidget" << "onlineUserBtn";
}

void tst_CRightSideWidget::removedPagesStayHiddenChildren()
{
    QFETCH(QString, operation);
    QFETCH(QString, page);
    QFETCH(QString, tab);
    makePanel();
    // Runs the row's removal operation by name.
    if (operation == QLatin1String("removeQATab"))
        m_panel->removeQATab();
    else if (operation == QLatin1String("removeChatTab"))
        m_panel->removeChatTab();
    else
        m_panel->removeOnlineUserTab();

    // The page still exists as a child of the stack but is no longer in it: index -1 and 4 of the
    // 5 pages left.
    QWidget* removed = m_panel->findChild<QWidget*>(page);
    QVERIFY(removed);
    QCOMPARE(removed->parentWidget(), stack());
    QCOMPARE(stack()->indexOf(removed), -1);
    QCOMPARE(stack()->count(), 4);
    QVERIFY(!removed->isVisible());
    // The page's tab button is hidden along with it.
    QVERIFY(m_panel->findChild<QPushButton*>(tab)->isHidden());

    // The other tabs still reach their pages, and what is routed to the
    // removed page's tab changes nothing.
    QTest::mouseClick(button("noticeBtn"), Qt::LeftButton);
    QCOMPARE(currentPage(), part("noticeWidget"));
    // linkPriUser normally switches to the chat page (privateChatRouting); in the chat row this
    // checks that the removed page stays unseen.
    GEosNotify("linkPriUser", QVariantList{"s1", "Ann", kOwnId, "Wang"});
    QVERIFY(!removed->isVisible());
}

void tst_CRightSideWidget::streamSwitch_data()
{
    // holder is the id the hub signal names. "77" equals the pitId that the live info below
    // carries, so it means the own id; shown is the speak panel's state afterwards, and sends
    // counts disable_speak_interaction sends.
    QTest::addColumn<bool>("openHost");
    QTest::addColumn<bool>("mainSpeaker");
    QTest::addColumn<bool>("live");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("sends");

    QTest::newRow("own id, live") << false << false << true << "77" << true << 0;
    // Another holder while live hides the panel and sends one disable_speak_interaction.
    QTest::newRow("another id, live") << false << false << true << "78" << false << 1;
    QTest::newRow("another id, live, open host, main speaker") << true << true << true << "78" << false << 1;
    // In an open-host room without the main speaker flag the panel hides but nothing is sent.
    QTest::newRow("another id, live, open host") << true << false << true << "78" << false << 0;
    QTest::newRow("another id, not live") << false << false << false << "78" << true << 0;
    // Open-host rooms start hidden, and the own id while not live does not show the panel.
    QTest::newRow("own id, not live, open host") << true << false << false << "77" << false << 0;
}

void tst_CRightSideWidget::streamSwitch()
{
    QFETCH(bool, openHost);
    QFETCH(bool, mainSpeaker);
    QFETCH(bool, live);
    QFETCH(QString, holder);
    QFETCH(bool, shown);
    QFETCH(int, sends);
    RoomState state;
    state.openHost = openHost;
    // Publishing is on, so outside open-host rooms the answer card is enabled whatever the holder.
    state.publishing = true;
    makePanel(state);
    CRoomInfo* room = CRoomInfo::instance();
    // The live info sets pitId 77, the live status and the main speaker flag for this row.
    room->parseLiveInfo(QStringLiteral(R"({"live":{"pitId":77,"status":%1,"isMainSpeaker":%2}})")
                            .arg(live ? 1 : 0)
                            .arg(mainSpeaker ? QStringLiteral("true") : QStringLiteral("false")));
    // Starts with the opposite of what the hub signal should set, so the comparison below shows
    // that the signal changed it.
    room->setStreamHost(holder != QLatin1String("77"));
    auto* flash = part<VelaRunoFlashWidget>("flash");
    // Open-host rooms start with the speak panel hidden.
    QCOMPARE(flash->isHidden(), openHost);
    auto* openButton = flash->findChild<QPushButton*>(QStringLiteral("pushButton"));
    // Disabled first so that re-enabling by the hide step can be seen.
    openButton->setEnabled(false);

    // Started after setup, so only sends caused by the hub signal are counted.
    SendRecorder recorder;
    emit hub()->sigSocketIO_HideFlaseWidget(holder);
    QCOMPARE(room->streamHost(), holder == QLatin1String("77"));
    QCOMPARE(!flash->isHidden(), shown);
    QCOMPARE(recorder.named(QStringLiteral("disable_speak_interaction")).size(), sends);
    // No other sends occur besides disable_speak_interaction.
    QCOMPARE(recorder.sends().size(), sends);
    if (live && !shown) {
        // Hiding resets the panel's button to open co-hosting.
        QVERIFY(openButton->isEnabled());
        QCOMPARE(openButton->text(), QStringLiteral("open"));
    }
    // The answer card follows the new holder.
    QCOMPARE(button("voteBtn")->isEnabled(), !openHost || (live && holder == QLatin1String("77")));
}

void tst_CRightSideWidget::speakPanelFollowsStreamMessages_data()
{
    QTest::addColumn<bool>("openHost");
    QTest::addColumn<bool>("streamHost");
    QTest::addColumn<bool>("mainSpeaker");
    QTest::addColumn<bool>("show");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("sends");

    // Outside open-host rooms the show message leaves the panel shown with nothing sent.
    QTest::newRow("not open host") << false << true << true << false << true << 0;
    QTest::newRow("stream host, shown") << true << true << false << true << true << 0;
    // As stream host and main speaker, a hide message sends disable_speak_interaction twice.
    QTest::newRow("stream host, hidden: the hide step twice") << true << true << true << false << false << 2;
    QTest::newRow("not stream host, hidden") << true << false << true << false << false << 1;
    // Not the stream host: a show message does not show it.
    QTest::newRow("not stream host, shown") << true << false << true << true << false << 0;
}

void tst_CRightSideWidget::speakPanelFollowsStreamMessages()
{
    QFETCH(bool, openHost);
    QFETCH(bool, streamHost);
    QFETCH(bool, mainSpeaker);
    QFETCH(bool, show);
    QFETCH(bool, shown);
    QFETCH(int, sends);
    RoomState state;
    state.openHost = openHost;
    state.streamHost = streamHost;
    state.mainSpeaker = mainSpeaker;
    // Every row is live, so open-host visibility depends on stream host and publishing.
    state.live = true;
    makePanel(state);
    auto* flash = part<VelaRunoFlashWidget>("flash");
    SendRecorder recorder;
    emit hub()->sigSocketIO_ShowFlashWidget(show);
    QCOMPARE(!flash->isHidden(), shown);
    QCOMPARE(recorder.named(QStringLiteral("disable_speak_interaction")).size(), sends);

    // In open-host rooms a started publish shows it to the live stream host.
    if (openHost) {
        // Publishing is set in the room before the engine's start report, which the open-host show
        // depends on.
        CRoomInfo::instance()->setPublishing(true);
        QVERIFY(reportPublish(true));
        // The start report shows the panel to the stream host and leaves an already shown one
        // shown.
        QCOMPARE(!flash->isHidden(), shown || streamHost);
        QVERIFY(reportPublish(false));
        // The stop report hides it in every open-host row.
        QVERIFY(flash->isHidden());
    }
}

void tst_CRightSideWidget::announcementRouting()
{
    makePanel();
    auto* notice = part<QTextEdit>("showNotice");
    // Markup shows literally, so the announcement is set as plain text.
    emit hub()->sigSocketIO_announcement(QStringLiteral("release"), QStringLiteral("Exam <b>on</b> Friday"));
    QCOMPARE(notice->toPlainText(), QStringLiteral("Exam <b>on</b> Friday"));
    // The action names match case-sensitively: "Release" and "update" leave the text alone.
    emit hub()->sigSocketIO_announcement(QStringLiteral("Release"), QStringLiteral("ignored"));
    emit hub()->sigSocketIO_announcement(QStringLiteral("update"), QStringLiteral("ignored"));
    QCOMPARE(notice->toPlainText(), QStringLiteral("Exam <b>on</b> Friday"));
    // remove clears the text whatever content comes with it.
    emit hub()->sigSocketIO_announcement(QStringLiteral("remove"), QString());
    QCOMPARE(notice->toPlainText(), QString());
}

void tst_CRightSideWidget::privateChatRouting()
{
    makePanel();
    auto* recipients = part<QComboBox>("comboBox_priName");

    // A question row's request shows the chat, which opens the conversation.
    QTest::mouseClick(button("noticeBtn"), Qt::LeftButton);
    // The list holds the student's id and name, then the own id and name.
    GEosNotify("linkPriUser", QVariantList{"s1", "Ann", kOwnId, "Wang"});
    QCOMPARE(currentPage(), part("chatWidget"));
    QVERIFY(button("chatBtn")->isChecked());
    QCOMPARE(recipients->currentData().toString(), QStringLiteral("s1"));

    // An online row's request does both here.
    QTest::mouseClick(button("onlineUserBtn"), Qt::LeftButton);
    emit part<VelaRunoOnlineList>("onlineUserListWidget")->priMsgPeople(QStringLiteral("s2"), QStringLiteral("Bo"));
    QCOMPARE(currentPage(), part("chatWidget"));
    QVERIFY(button("chatBtn")->isChecked());
    QCOMPARE(recipients->currentData().toString(), QStringLiteral("s2"));
    // The recipient shows the name as text and keeps the id as data.
    QCOMPARE(recipients->currentText(), QStringLiteral("Bo"));
}

// The roll call runs in one dialog kept for the panel's life; the more
// button shows when one was left running.
void tst_CRightSideWidget::rollCallDialog()
{
    // Publishing lets the roll call entry be used, as in answerCardAndTools.
    RoomState state;
    state.publishing = true;
    makePanel(state);
    QAction* entry = nullptr;
    // Actions are found by text among all the panel's children; the last one matching is kept.
    for (QAction* action : m_panel->findChildren<QAction*>()) {
        if (action->text() == QStringLiteral("签到"))
            entry = action;
    }
    QVERIFY(entry);

    // A QPointer turns null if the dialog is deleted, so the check after the trigger shows the
    // dialog was kept.
    QPointer<QWidget> first;
    QSize size;
    QString title;
    bool onTop = false;
    CRollCallWidget* tool = nullptr;
    whileDialogOpen([&](QWidget* dialog) {
        first = dialog;
        size = dialog->size();
        title = dialog->findChild<QLabel*>(QStringLiteral("titleLabel"))->text();
        onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        tool = dialog->findChild<CRollCallWidget*>();
        dialog->close();
    });
    // Opens the dialog, which the handler above inspects and closes.
    entry->trigger();
    QVERIFY(first);
    QCOMPARE(size, QSize(310, 230));
    QCOMPARE(title.trimmed(), QStringLiteral("rollcall"));
    QVERIFY(onTop);
    QVERIFY(tool);
    // Closing the dialog hides the tool; both stay.
    QVERIFY(tool->isHidden());

    // The tool's signals: a roll call left running marks the more button,
    // a finished one clears it, the end of a countdown opens the dialog again.
    QPushButton* more = button("moreBtn");
    // A roll call left unfinished marks the more button with its new picture; finishing restores
    // the plain one.
    emit tool->sigNoFinishRollCall();
    QVERIFY(more->styleSheet().contains(QLatin1String("newMac/moreBtn_new.png)")));
    emit tool->sigFinishRollCall();
    QVERIFY(more->styleSheet().contains(QLatin1String("newMac/moreBtn.png)")));
    QWidget* again = nullptr;
    bool toolShown = false;
    whileDialogOpen([&](QWidget* dialog) {
        again = dialog;
        toolShown = tool->isVisible();
        dialog->close();
    });
    // The end of the countdown opens the same dialog object again (pointer compare), with the tool
    // visible while it is open.
    emit tool->sigShowRollWidget();
    QCOMPARE(again, first.data());
    QVERIFY(toolShown);
}

void tst_CRightSideWidget::answerCardDialog()
{
    RoomState state;
    state.publishing = true;
    makePanel(state);
    // Outside open-host rooms, with publishing on, this message enables the card.
    emit hub()->sigMsg_toStartPublish();
    QPushButton* vote = button("voteBtn");
    QVERIFY(vote->isEnabled());
    // A QPointer shows whether the card was deleted once it closed.
    QPointer<QWidget> card;
    bool isCard = false;
    whileDialogOpen([&](QWidget* dialog) {
        card = dialog;
        // Checks the class by qobject_cast and that the panel is its parent.
        isCard = qobject_cast<CVote*>(dialog) && dialog->parentWidget() == m_panel.get();
        dialog->close();
    });
    QTest::mouseClick(vote, Qt::LeftButton);
    // The panel's answer card ran, and is gone once it closed.
    QVERIFY(isCard);
    QVERIFY(card.isNull());
}

void tst_CRightSideWidget::menuEntriesOpenTheirTools_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("title");
    // Number of dialogs expected among the panel's direct children after the tool closes; 0 in
    // every row.
    QTest::addColumn<int>("dialogsLeft");
    // Freed with its dialog: the questionnaire window lives as long as the program.
    QTest::addColumn<bool>("freed");
    // An invalid QSize skips the size check; the questionnaire's title is its entry text.
    QTest::newRow("questionnaire") << "问卷" << "CQSMainWidget" << QSize() << "问卷" << 0 << false;
    QTest::newRow("broadcast") << "广播" << "CBoardCast" << QSize(340, 240) << "boardcast" << 0 << true;
    QTest::newRow("lottery") << "抽奖" << "CLotteryWidget" << QSize() << "lottery" << 0 << true;
}

// Each entry runs its tool in a dialog; what is left of the dialog once it
// closed.
void tst_CRightSideWidget::menuEntriesOpenTheirTools()
{
    QFETCH(QString, entry);
    QFETCH(QString, tool);
    QFETCH(QSize, size);
    QFETCH(QString, title);
    QFETCH(int, dialogsLeft);
    QFETCH(bool, freed);
    RoomState state;
    state.publishing = true;
    makePanel(state);
    QAction* action = nullptr;
    // The last action with the row's text is used.
    for (QAction* candidate : m_panel->findChildren<QAction*>()) {
        if (candidate->text() == entry)
            action = candidate;
    }
    QVERIFY(action);

    bool toolShown = false;
    QSize shownSize;
    QString shownTitle;
    // The tool is found by exact class name and must be visible inside the dialog, not as a window
    // of its own.
    whileDialogOpen([&](QWidget* dialog) {
        for (QWidget* child : dialog->findChildren<QWidget*>()) {
            if (QLatin1String(child->metaObject()->className()) == tool)
                toolShown = child->isVisible() && !child->isWindow();
        }
        shownSize = dialog->size();
        shownTitle = dialog->findChild<QLabel*>(QStringLiteral("titleLabel"))->text().trimmed();
        dialog->close();
    });
    action->trigger();
    QVERIFY(toolShown);
    if (size.isValid())
        QCOMPARE(shownSize, size);
    QCOMPARE(shownTitle, title);
    // Only direct children are counted, so widgets nested elsewhere do not count.
    QCOMPARE(m_panel->findChildren<KivDialog*>(QString(), Qt::FindDirectChildrenOnly).size(), dialogsLeft);
    for (KivDialog* left : m_panel->findChildren<KivDialog*>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY(left->isHidden());
    // A tool left alive would still answer the room's posts.
    if (freed) {
        // Scans every live widget for the tool's class; the questionnaire row skips it because
        // that window lives as long as the program.
        for (QWidget* widget : QApplication::allWidgets())
            QVERIFY2(QLatin1String(widget->metaObject()->className()) != tool, qPrintable(tool));
    }
}

// Builds the application object and runs every private slot in order, with init and cleanup around
// each.
QTEST_MAIN(tst_CRightSideWidget)
#include "tst_CRightSideWidget.moc"
