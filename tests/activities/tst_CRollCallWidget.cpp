// Label: widget
#include "CRollCallWidget.h"

#include "CRoomInfo.h"
#include "CRoundProcesseBar.h"
#include "GEosObserverScheduler.h"
#include "HttpRequest.h"
#include "KivDialog.h"
#include "LocalService.h"
#include "SendRecorder.h"
#include "VelaRunoMessage.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace {
// This is the user id in the login text parsed by init; a sign-in naming any other publisher, even
// one differing only in case, is ignored.
const QString kPublisher = QStringLiteral("teacher01");
// The roll call's id is this clock value written as 17 digits down to milliseconds, and the
// report's time field is the same value cut to whole seconds.
const QDateTime kStart(QDate(2024, 3, 5), QTime(8, 9, 10, 123));

// QJsonObject keeps its keys sorted, so this text has a fixed key order; countdown relies on that
// to compare the start payload byte for byte.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Only the exact role "student" is called; an entry with role "Student" in lists_data is left out.
QJsonObject user(const QString &id, const QString &name, const QString &role = QStringLiteral("student"))
{
    return {{"id", id}, {"name", name}, {"role", role}};
}

// Three students and an assistant, as the room lists them.
QJsonArray classOfThree()
{
    // Four entries, but the teacher is not counted, so totals read 3.
    return {user("s1", "Ann"), user("s2", "Bo"), user("t1", "Tess", "teacher"), user("s3", QString::fromUtf8("陈晨"))};
}

// The roll call as the panel holds it, counting the report replies it handles.
class RollCall : public CRollCallWidget
{
public:
    using CRollCallWidget::CRollCallWidget;
    // Every HTTP reply is counted before the base class handles it, so tests can wait on replies
    // with QTRY_COMPARE instead of sleeping.
    void onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 replyHandle) override
    {
        ++replies;
        CRollCallWidget::onHttpReply(ok, requestId, body, replyHandle);
    }
    int replies = 0;
};
} // namespace

// init gives each case a fresh RollCall, send recorder and clock starting at kStart, and empties
// the local service's logs; cleanup waits until the widget's posted reports have gone out.
class tst_CRollCallWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void parseDuration_data();
    void parseDuration();
    void durationItems();
    void countdown_data();
    void countdown();
    void lists_data();
    void lists();
    void signIns_data();
    void signIns();
    void signInsAfterTheEnd_data();
    void signInsAfterTheEnd();
    void shares_data();
    void shares();
    void aborts_data();
    void aborts();
    void coolDown_data();
    void coolDown();
    void hideAndShow();
    void resultListShowsWholeRows_data();
    void resultListShowsWholeRows();
    void listWhileRunningChangesNothing_data();
    void listWhileRunningChangesNothing();
    void namesTipAsWritten();
    void reportEncoding();
    void reportRetries_data();
    void reportRetries();

private:
    // The lookup is by object name and type, and the result is null when no child of that type has
    // that name.
    template <typename T = QWidget>
    T *part(const char *name) const
    {
        return m_widget->findChild<T *>(QLatin1String(name));
    }
    QString text(const char *label) const { return part<QLabel>(label)->text(); }
    // Looked up on every call, because some timers exist only at certain times: reportRetryTimer
    // appears only after a refused report.
    QTimer *timer(const char *name) const { return m_widget->findChild<QTimer *>(QLatin1String(name)); }
    // Emitting timeout by name runs the connected slots at once without waiting for the interval,
    // and does not change the timer's own running state.
    static void fire(QTimer *timer) { QMetaObject::invokeMethod(timer, "timeout"); }

    // Presses start; the id the roll call was sent with.
    QString start();
    void list(const QString &id, const QJsonArray &users, bool allowed = true) const;
    // An empty id stands for the id of the last started roll call, m_id.
    void signIn(const QString &userId, const QString &userName, const QString &id = QString(),
                const QString &publisher = kPublisher) const;
    // One countdown tick with the clock this far past the list's arrival.
    void tickAt(qint64 ms);
    // Starts a roll call of the three students and lets it run.
    void startClassOfThree();
    // With the default 10-second item, a tick at 10999 ms still shows 00:00 and ends nothing;
    // 11000 ms is the first tick that ends the roll call.
    void finishTenSeconds() { tickAt(11000); }
    QList<QJsonObject> reports() const;

    LocalService m_service;
    std::unique_ptr<SendRecorder> m_sends;
    std::unique_ptr<RollCall> m_widget;
    QDateTime m_now;
    QString m_id;
};

void tst_CRollCallWidget::initTestCase()
{
    // The login gives CRoomInfo the publisher id kPublisher and the live id that the report
    // carries.
    CRoomInfo::instance()->parseLoginResult(
        QStringLiteral("{\"user\":{\"id\":\"teacher01\",\"name\":\"T\"},\"live\":{\"id\":\"live-demo-room\"}}"));
    QVERIFY(VelaRunoMessage::instance());
    QVERIFY(m_service.start());
    m_service.exportAddresses();
}

void tst_CRollCallWidget::init()
{
    // Parsed again on every case, because aborts and coolDown replace the login with one carrying
    // openHostMode.
    CRoomInfo::instance()->parseLoginResult(
        QStringLiteral("{\"user\":{\"id\":\"teacher01\",\"name\":\"T\"},\"live\":{\"id\":\"live-demo-room\"}}"));
    // Clears any report failure queued by reportRetries and the request log, so reports() sees
    // only this case's requests.
    m_service.post(QStringLiteral("/_test/rollcall/reset"), "{}");
    m_service.post(QStringLiteral("/_test/requests/reset"), "{}");
    // A new recorder per case, so actions() and named() list only this case's sends.
    m_sends = std::make_unique<SendRecorder>();
    m_now = kStart;
    m_widget = std::make_unique<RollCall>();
    // The widget reads the time only through this lambda, so tickAt decides both elapsed time and
    // the id's digits.
    m_widget->setClock([this] { return m_now; });
    m_widget->show();
    m_id.clear();
}

void tst_CRollCallWidget::cleanup()
{
    // A report already posted goes out even when its widget is gone; it must
    // reach the service before the next case empties its request log.
    QTRY_COMPARE_WITH_TIMEOUT(HttpRequest::instance()->pendingCount(m_widget.get()), 0, 20000);
    m_widget.reset();
    m_sends.reset();
}

QString tst_CRollCallWidget::start()
{
    QTest::mouseClick(part<QPushButton>("pushButton_startRollCall"), Qt::LeftButton);
    const QList<SendRecorder::Send> sent = m_sends->named(QStringLiteral("start_rollcall"));
    // Empty when the click sent nothing, as in a refused start during the cool-down; the last send
    // is used if several were recorded.
    m_id = sent.isEmpty() ? QString()
                          : QJsonDocument::fromJson(sent.last().payload.toUtf8()).object().value("rollcallId").toString();
    return m_id;
}

void tst_CRollCallWidget::list(const QString &id, const QJsonArray &users, bool allowed) const
{
    emit VelaRunoMessage::instance()->sigSocketIO_RollCallList(
        compact({{"rollcallId", id}, {"allowRollcall", allowed}, {"userList", users}}));
}

void tst_CRollCallWidget::signIn(const QString &userId, const QString &userName, const QString &id,
                                 const QString &publisher) const
{
    emit VelaRunoMessage::instance()->sigSocketIO_AnswerRollCall(compact(
        {{"rollcallId", id.isEmpty() ? m_id : id}, {"publisherId", publisher}, {"userId", userId}, {"userName", userName}}));
}

void tst_CRollCallWidget::tickAt(qint64 ms)
{
    // The widget computes the remaining time from the clock, not from the number of ticks: for 10
    // seconds, a tick at 3999 ms shows 10 - 3 = 7 seconds left.
    m_now = kStart.addMSecs(ms);
    fire(timer("countdownTimer"));
}

void tst_CRollCallWidget::startClassOfThree()
{
    start();
    list(m_id, classOfThree());
    QVERIFY(timer("countdownTimer") && timer("countdownTimer")->isActive());
    // One tick past the list's arrival puts the countdown in progress before any sign-in is sent.
    tickAt(1000);
}

QList<QJsonObject> tst_CRollCallWidget::reports() const
{
    QList<QJsonObject> out;
    // Each logged request is an object with path, query, body and decoded form fields; only report
    // posts are kept.
    for (const QJsonValue &value : m_service.get(QStringLiteral("/_test/requests")).array()) {
        if (value.toObject().value("path").toString() == QLatin1String("/api/rollcall/report"))
            out << value.toObject();
    }
    return out;
}

void tst_CRollCallWidget::parseDuration_data()
{
    // A value comes only from a number directly followed by exactly "Sec" or "Minute"; "Minute"
    // multiplies by 60, so "5Minute" gives 300, and any other form gives 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");

    QTest::newRow("10Sec") << "10Sec" << 10;
    QTest::newRow("30Sec") << "30Sec" << 30;
    QTest::newRow("1Minute") << "1Minute" << 60;
    QTest::newRow("5Minute") << "5Minute" << 300;
    QTest::newRow("unit alone") << "Sec" << 0;
    QTest::newRow("no number") << "tenSec" << 0;
    QTest::newRow("no unit") << "10" << 0;
    QTest::newRow("lower case") << "10sec" << 0;
    QTest::newRow("empty") << "" << 0;
}

void tst_CRollCallWidget::parseDuration()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    QCOMPARE(CRollCallWidget::parseDuration(text), seconds);
}

void tst_CRollCallWidget::durationItems()
{
    auto *box = part<QComboBox>("comboBox_timetype");
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // Seven items, with the first one, 10 seconds, selected by default.
    QCOMPARE(items, QStringList({"10Sec", "20Sec", "30Sec", "1Minute", "2Minute", "3Minute", "5Minute"}));
    QCOMPARE(box->currentIndex(), 0);
    QVERIFY(part("widget_startRollCall")->isVisible());
    QVERIFY(!part("widget_ReRollCall")->isVisible());
    QVERIFY(!part("widget_Statistics")->isVisible());
    QVERIFY(!part("label_lcdNum")->isVisible());
    QVERIFY(!part("label_waringInfo")->isVisible());
}

void tst_CRollCallWidget::countdown_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("seconds");

    // In both rows the duration sent in the start message is two less than the countdown: 10 goes
    // out as 8 and 300 as 298.
    QTest::newRow("10 seconds") << 0 << 8 << 10;
    QTest::newRow("5 minutes") << 6 << 298 << 300;
}

void tst_CRollCallWidget::countdown()
{
    QFETCH(int, item);
    QFETCH(int, sent);
    QFETCH(int, seconds);

    part<QComboBox>("comboBox_timetype")->setCurrentIndex(item);
    const QString id = start();
    QCOMPARE(id, QStringLiteral("20240305080910123"));
    QCOMPARE(m_sends->actions(), QStringList{"start_rollcall"});
    // Keys in sorted order: rollcallId, duration, publisherId; the payload must match this text
    // exactly.
    QCOMPARE(m_sends->named(QStringLiteral("start_rollcall")).first().payload,
             compact({{"rollcallId", id}, {"duration", sent}, {"publisherId", kPublisher}}));
    QVERIFY(!part("pushButton_startRollCall")->isEnabled());
    QVERIFY(timer("responseTimer")->isActive());
    // The 5-second timer waits for the room list after the start is sent.
    QCOMPARE(timer("responseTimer")->interval(), 5000);

    // The list arrives at the start time; the clock runs from there.
    list(id, classOfThree());
    QVERIFY(!timer("responseTimer")->isActive());
    QCOMPARE(timer("countdownTimer")->interval(), 1000);
    // Each tick lands 999 ms after a whole second, and the display shows the length minus whole
    // elapsed seconds: at 1999 ms a 10-second roll call shows 9.
    for (int second = 1; second <= seconds; ++second) {
        tickAt(second * 1000 + 999);
        QCOMPARE(text("label_lcdNum"), formatMinutesSeconds(seconds - second));
        QVERIFY(part("label_lcdNum")->isVisible());
        QVERIFY(part("label_waringInfo")->isVisible());
        QVERIFY(!part("pushButton_startRollCall")->isVisible());
        QVERIFY(!part("comboBox_timetype")->isEnabled());
    }
    QCOMPARE(text("label_lcdNum"), QStringLiteral("00:00"));
    // Nothing is reported while the display reads 00:00; the end comes at the next whole second.
    QVERIFY(reports().isEmpty());

    tickAt((seconds + 1) * 1000);
    QVERIFY(!timer("countdownTimer")->isActive());
    QVERIFY(!part("widget_startRollCall")->isVisible());
    QVERIFY(part("widget_ReRollCall")->isVisible());
    // Ending starts a 60-second cool-down that blocks a new start, as coolDown checks.
    QVERIFY(timer("coolDownTimer")->isActive());
    QCOMPARE(timer("coolDownTimer")->interval(), 60000);
    QTRY_COMPARE(m_widget->replies, 1);
    const QList<QJsonObject> sentReports = reports();
    QCOMPARE(sentReports.size(), 1);
    const QJsonObject fields = sentReports.first().value("fields").toObject();
    QCOMPARE(fields.value("id").toString(), id);
    QCOMPARE(fields.value("liveid").toString(), QStringLiteral("live-demo-room"));
    // The report's time has second precision and a blank between date and time.
    QCOMPARE(fields.value("time").toString(), QStringLiteral("2024-03-05 08:09:10"));
    // The report carries the full length in seconds, not the shortened value sent at the start.
    QCOMPARE(fields.value("duration").toString(), QString::number(seconds));
    // The teacher in classOfThree is not counted, so the total is 3, and with no sign-ins the
    // checked count is 0.
    QCOMPARE(fields.value("totalnum").toString(), QStringLiteral("3"));
    QCOMPARE(fields.value("checkednum").toString(), QStringLiteral("0"));
    // An accepted reply leaves no retry timer behind.
    QVERIFY(!timer("reportRetryTimer"));
}

void tst_CRollCallWidget::lists_data()
{
    QTest::addColumn<bool>("responseTimedOut");
    QTest::addColumn<QString>("listText"); // "%1" stands for the roll call's id
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QString>("errorInfo");
    QTest::addColumn<QStringList>("called");

    const QString more = QStringLiteral("student more 1000, no rollcall");
    const QString less = QStringLiteral("student less 0, no rollcall");
    // The "%1" placeholder is filled with the real id in lists(); other rows prefix it with a
    // character, so the id no longer matches.
    const QString three = compact({{"rollcallId", "%1"}, {"allowRollcall", true}, {"userList", classOfThree()}});
    QTest::newRow("three students") << false << three << true << "" << QStringList{"Ann", "Bo", QString::fromUtf8("陈晨")};
    QTest::newRow("refused") << false
                             << compact({{"rollcallId", "%1"}, {"allowRollcall", false}, {"userList", classOfThree()}})
                             << false << more << QStringList();
    // An id that does not match the one just started is answered with the same message as an empty
    // class.
    QTest::newRow("another roll call") << false
                                       << compact({{"rollcallId", "1%1"}, {"allowRollcall", true}, {"userList", classOfThree()}})
                                       << false << less << QStringList();
    // Teacher and publisher roles are not called, so no student is left to call.
    QTest::newRow("no student") << false
                                << compact({{"rollcallId", "%1"}, {"allowRollcall", true},
                                            {"userList", QJsonArray{user("t1", "Tess", "teacher"), user("p", "P", "publisher")}}})
                                << false << less << QStringList();
    // Truncated JSON is treated like an empty list.
    QTest::newRow("not JSON") << false << "{\"rollcallId\":\"%1\"," << false << less << QStringList();
    // The second "s1" entry replaces the first, and "Bo" with role "Student" is not called, so one
    // name remains and the count reads 0/1.
    QTest::newRow("an id listed twice keeps the later name")
        << false
        << compact({{"rollcallId", "%1"}, {"allowRollcall", true},
                    {"userList", QJsonArray{user("s1", "Ann"), user("s1", "Annie"), user("s2", "Bo", "Student")}}})
        << true << "" << QStringList{"Annie"};
    // A list that arrives after the response timer has fired is still accepted.
    QTest::newRow("late, after the response timer fired") << true << three << true << ""
                                                           << QStringList{"Ann", "Bo", QString::fromUtf8("陈晨")};
}

void tst_CRollCallWidget::lists()
{
    QFETCH(bool, responseTimedOut);
    QFETCH(QString, listText);
    QFETCH(bool, runs);
    QFETCH(QString, errorInfo);
    QFETCH(QStringList, called);

    const QString id = start();
    if (responseTimedOut) {
        // The time-out only shows a network message and re-enables start; the roll call's id stays
        // current for a late list.
        fire(timer("responseTimer"));
        QCOMPARE(text("label_errorRolling"), QStringLiteral("network is disconnect, please check it"));
        QVERIFY(part("pushButton_startRollCall")->isEnabled());
        // It goes on until a list arrives.
        QVERIFY(timer("responseTimer")->isActive());
    }
    emit VelaRunoMessage::instance()->sigSocketIO_RollCallList(listText.arg(id));
    // Every list stops the response timer, whether it is accepted or refused.
    QVERIFY(!timer("responseTimer")->isActive());
    QCOMPARE(text("label_errorInfo"), errorInfo);
    // The countdown timer exists only once a list is accepted; timer() returns null otherwise.
    QCOMPARE(bool(timer("countdownTimer")), runs);
    QCOMPARE(part("pushButton_startRollCall")->isEnabled(), !runs);
    if (!runs)
        return;
    // An accepted list clears any network message the time-out left.
    QCOMPARE(text("label_errorRolling"), QString());
    finishTenSeconds();
    QStringList unchecked = qobject_cast<QStringListModel *>(part<QListView>("rollcall")->model())->stringList();
    // Sorted so the comparison does not depend on the order in which the widget fills the table.
    unchecked.sort();
    QCOMPARE(unchecked, called);
    // The count reads checked/total followed by the widget's unit text; nobody signed in, so it
    // starts at 0.
    QCOMPARE(text("label_rollCount_2"), QStringLiteral("0/%1peopel").arg(called.size()));
}

void tst_CRollCallWidget::signIns_data()
{
    // Each row is [userId, userName, rollcallId, publisherId]; a missing id means the current roll
    // call, and a missing publisher means kPublisher.
    QTest::addColumn<QList<QStringList>>("before"); // [userId, userName, rollcallId?, publisherId?]
    QTest::addColumn<QList<QStringList>>("during");
    QTest::addColumn<int>("checked");

    const QList<QStringList> none;
    QTest::newRow("one") << none << QList<QStringList>{{"s1", "Ann"}} << 1;
    // A repeated sign-in by the same student counts once.
    QTest::newRow("twice") << none << QList<QStringList>{{"s1", "Ann"}, {"s1", "Ann"}} << 1;
    QTest::newRow("two") << none << QList<QStringList>{{"s1", "Ann"}, {"s3", QString::fromUtf8("陈晨")}} << 2;
    // The name must match the list exactly; "ann" does not count for "Ann".
    QTest::newRow("wrong name") << none << QList<QStringList>{{"s1", "ann"}} << 0;
    // Only listed students count: the teacher t1 is not called, and x9 is not on the list even
    // with a listed name.
    QTest::newRow("not called") << none << QList<QStringList>{{"t1", "Tess"}, {"x9", "Ann"}} << 0;
    // An id one millisecond off belongs to another roll call.
    QTest::newRow("another roll call") << none << QList<QStringList>{{"s1", "Ann", "20240305080910124"}} << 0;
    // The empty third field falls back to the current id, so only the publisher's case differs.
    QTest::newRow("another publisher") << none << QList<QStringList>{{"s1", "Ann", "", "Teacher01"}} << 0;
    // A sign-in that arrives before the list is dropped, not held for later.
    QTest::newRow("before the list") << QList<QStringList>{{"s1", "Ann"}} << none << 0;
}

void tst_CRollCallWidget::signIns()
{
    QFETCH(QList<QStringList>, before);
    QFETCH(QList<QStringList>, during);
    QFETCH(int, checked);

    start();
    // s.value(3, kPublisher) supplies the publisher only when a row has no fourth field; an empty
    // third field still becomes m_id inside signIn.
    auto send = [this](const QStringList &s) { signIn(s.value(0), s.value(1), s.value(2), s.value(3, kPublisher)); };
    for (const QStringList &s : before)
        send(s);
    list(m_id, classOfThree());
    tickAt(1000);
    for (const QStringList &s : during)
        send(s);
    // A sign-in message that is not JSON must leave the count unchanged.
    emit VelaRunoMessage::instance()->sigSocketIO_AnswerRollCall(QStringLiteral("{not json"));
    finishTenSeconds();
    QCOMPARE(text("label_rollCount_2"), QStringLiteral("%1/3peopel").arg(checked));
    // Every student who did not sign in stays in the unchecked list: 3 - checked rows.
    QCOMPARE(part<QListView>("rollcall")->model()->rowCount(), 3 - checked);
}

void tst_CRollCallWidget::signInsAfterTheEnd_data()
{
    QTest::addColumn<bool>("aborted");
    QTest::newRow("after the finish") << false;
    QTest::newRow("after an abort") << true;
}

void tst_CRollCallWidget::signInsAfterTheEnd()
{
    QFETCH(bool, aborted);

    startClassOfThree();
    signIn("s1", "Ann");
    if (aborted)
        GEosNotify("SWITCHSTREAM", {QStringLiteral("you are not host")});
    else
        finishTenSeconds();
    // Captured before the late sign-ins, so the comparison below shows they changed nothing.
    const QString count = text("label_rollCount_2");
    signIn("s2", "Bo");
    signIn("s3", QString::fromUtf8("陈晨"));

    // Only a new roll call shows the tables again: back on the start page,
    // the statistics still count what the roll call ended with.
    QTest::mouseClick(part<QPushButton>("pushButton_rollcall_2"), Qt::LeftButton);
    QCOMPARE(text("label_rollCount_2"), count);
    // An aborted roll call never fills the result table; a finished one lists Bo and the third
    // student.
    QCOMPARE(part<QListView>("rollcall")->model()->rowCount(), aborted ? 0 : 2);
    if (!aborted)
        QCOMPARE(text("label_rollcallCount"), QStringLiteral("1/3peopel"));
}

void tst_CRollCallWidget::shares_data()
{
    QTest::addColumn<int>("signedIn");
    QTest::addColumn<QString>("ring");
    QTest::addColumn<bool>("listShown");

    // The ring shows one decimal only where needed: 1/3 gives 33.3, 2/3 gives 66.7, while 0 and
    // 3/3 give "0" and "100".
    QTest::newRow("nobody") << 0 << "0" << true;
    QTest::newRow("one of three") << 1 << "33.3" << true;
    QTest::newRow("two of three") << 2 << "66.7" << true;
    // When everyone has signed in, the list of absent students is hidden.
    QTest::newRow("everybody") << 3 << "100" << false;
}

void tst_CRollCallWidget::shares()
{
    QFETCH(int, signedIn);
    QFETCH(QString, ring);
    QFETCH(bool, listShown);

    startClassOfThree();
    const QStringList ids{"s1", "s2", "s3"};
    const QStringList names{"Ann", "Bo", QString::fromUtf8("陈晨")};
    for (int i = 0; i < signedIn; ++i)
        signIn(ids.at(i), names.at(i));
    finishTenSeconds();

    QCOMPARE(part<CRoundProcesseBar>("roundProcesse")->percentText(), ring);
    QCOMPARE(text("label_rollCount_2"), QStringLiteral("%1/3peopel").arg(signedIn));
    QCOMPARE(part("widget_userlist")->isVisible(), listShown);
    // The names keep the table's own order.
    QStringList unchecked = qobject_cast<QStringListModel *>(part<QListView>("rollcall")->model())->stringList();
    unchecked.sort();
    // Students sign in in table order, so the absent ones are the names after the first signedIn.
    QCOMPARE(unchecked, names.mid(signedIn));

    // "重新签到" brings the start page back with the last result.
    QTest::mouseClick(part<QPushButton>("pushButton_rollcall_2"), Qt::LeftButton);
    QVERIFY(part("widget_startRollCall")->isVisible());
    QVERIFY(!part("widget_ReRollCall")->isVisible());
    QVERIFY(part("widget_Statistics")->isVisible());
    QVERIFY(part("pushButton_startRollCall")->isVisible());
    QVERIFY(part("comboBox_timetype")->isEnabled());
    QCOMPARE(text("label_rollcallCount"), QStringLiteral("%1/3peopel").arg(signedIn));
    // The percent label is the ring's text followed by a percent sign.
    QCOMPARE(text("label_rollcallPercent"), ring + QLatin1Char('%'));
}

void tst_CRollCallWidget::aborts_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("openHost");
    QTest::addColumn<QString>("message"); // empty: the roll call goes on
    QTest::addColumn<int>("finishSignals");

    // finishSignals counts sigFinishRollCall; the switch of presenter and the lost channel stop
    // the roll call without it.
    QTest::newRow("presenter changed") << "SWITCHSTREAM" << false << "you are not host, couldnot publish rollcall" << 0;
    QTest::newRow("channel lost") << "disconnect" << false << "network is disconnect, please check it" << 0;
    QTest::newRow("the room ended the stream") << "StopPublish false" << true << "stream is stop, couldnot publish rollcall"
                                               << 1;
    QTest::newRow("publishing ended") << "StopPublish true" << false << "stream is stop, couldnot publish rollcall" << 1;
    // In open-host mode, the end of publishing (argument 1) lets the roll call go on.
    QTest::newRow("publishing ended in open-host mode") << "StopPublish true" << true << "" << 0;
}

void tst_CRollCallWidget::aborts()
{
    QFETCH(QString, cause);
    QFETCH(bool, openHost);
    QFETCH(QString, message);
    QFETCH(int, finishSignals);

    // This login has openHostMode and no user name; init restores the usual login for the next
    // case.
    CRoomInfo::instance()->parseLoginResult(
        QStringLiteral("{\"user\":{\"id\":\"teacher01\"},\"live\":{\"id\":\"live-demo-room\"},\"openHostMode\":%1}")
            .arg(openHost ? 1 : 0));
    // The spy is made before the start, so it counts every finish signal of this case.
    QSignalSpy finished(m_widget.get(), &CRollCallWidget::sigFinishRollCall);
    startClassOfThree();
    signIn("s1", "Ann");
    if (cause == QLatin1String("SWITCHSTREAM"))
        GEosNotify("SWITCHSTREAM", {QStringLiteral("you are not host")});
    else if (cause == QLatin1String("disconnect"))
        emit VelaRunoMessage::instance()->sigSocketIODisconnected();
    else
        GEosNotify("StopPublish", {cause.endsWith(QLatin1String("true")) ? 1 : 0});
    QCOMPARE(finished.size(), finishSignals);

    // The roll call that went on reports Ann's sign-in and sends its report as usual.
    if (message.isEmpty()) {
        QVERIFY(timer("countdownTimer")->isActive());
        finishTenSeconds();
        QCOMPARE(text("label_rollCount_2"), QStringLiteral("1/3peopel"));
        QTRY_COMPARE(m_widget->replies, 1);
        return;
    }
    QVERIFY(!timer("countdownTimer")->isActive());
    QCOMPARE(text("label_errorRolling"), message);
    QVERIFY(!part("label_lcdNum")->isVisible());
    QVERIFY(!part("label_waringInfo")->isVisible());
    // The start page stays as the countdown left it, with no usable start.
    QVERIFY(!part("pushButton_startRollCall")->isVisible());
    // An abort neither starts the cool-down nor sends a report.
    QVERIFY(!timer("coolDownTimer")->isActive());
    QCOMPARE(m_widget->replies, 0);
    QVERIFY(reports().isEmpty());

    // Reopened, the start page is usable again, without statistics.
    m_widget->hide();
    m_widget->show();
    QVERIFY(part("pushButton_startRollCall")->isVisible());
    QVERIFY(part("pushButton_startRollCall")->isEnabled());
    QVERIFY(!part("widget_Statistics")->isVisible());
    QCOMPARE(text("label_errorRolling"), QString());
}

void tst_CRollCallWidget::coolDown_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("openHost");
    QTest::addColumn<int>("finishSignals");

    // Any of these endings stops the cool-down; only the ones that are not in open-host mode with
    // publishing ended emit sigFinishRollCall.
    QTest::newRow("its own time-out") << "timeout" << false << 0;
    QTest::newRow("publishing ended") << "StopPublish true" << false << 1;
    QTest::newRow("publishing ended in open-host mode") << "StopPublish true" << true << 0;
    QTest::newRow("the room ended the stream") << "StopPublish false" << false << 1;
}

void tst_CRollCallWidget::coolDown()
{
    QFETCH(QString, ending);
    QFETCH(bool, openHost);
    QFETCH(int, finishSignals);

    CRoomInfo::instance()->parseLoginResult(
        QStringLiteral("{\"user\":{\"id\":\"teacher01\"},\"live\":{\"id\":\"live-demo-room\"},\"openHostMode\":%1}")
            .arg(openHost ? 1 : 0));
    startClassOfThree();
    finishTenSeconds();
    // Returns to the start page while the cool-down is still running; the recorder is cleared so
    // the refused start can be checked.
    QTest::mouseClick(part<QPushButton>("pushButton_rollcall_2"), Qt::LeftButton);
    m_sends->clear();

    QTest::mouseClick(part<QPushButton>("pushButton_startRollCall"), Qt::LeftButton);
    // The refused start sends nothing and leaves the button enabled, with only this message shown.
    QCOMPARE(text("label_errorInfo"), QStringLiteral("you clicked offened, please wait"));
    QVERIFY(part("pushButton_startRollCall")->isEnabled());
    QVERIFY(m_sends->sends().isEmpty());

    QSignalSpy finished(m_widget.get(), &CRollCallWidget::sigFinishRollCall);
    if (ending == QLatin1String("timeout")) {
        fire(timer("coolDownTimer"));
        QCOMPARE(text("label_errorInfo"), QString());
    } else {
        GEosNotify("StopPublish", {ending.endsWith(QLatin1String("true")) ? 1 : 0});
    }
    QCOMPARE(finished.size(), finishSignals);
    QVERIFY(!timer("coolDownTimer")->isActive());
    // A start 20 seconds later is accepted, and its id is that later clock value.
    m_now = kStart.addSecs(20);
    QCOMPARE(start(), QStringLiteral("20240305080930123"));
}

void tst_CRollCallWidget::hideAndShow()
{
    QSignalSpy showAgain(m_widget.get(), &CRollCallWidget::sigShowRollWidget);
    // sigNoFinishRollCall tells the owner that a running roll call was hidden; sigShowRollWidget
    // asks the owner to show the widget again.
    QSignalSpy unfinished(m_widget.get(), &CRollCallWidget::sigNoFinishRollCall);
    QSignalSpy finished(m_widget.get(), &CRollCallWidget::sigFinishRollCall);

    // Hidden while idle: nothing to tell.
    m_widget->hide();
    m_widget->show();
    QCOMPARE(unfinished.size() + finished.size(), 0);

    startClassOfThree();
    m_widget->hide();
    // Hiding a running roll call emits sigNoFinishRollCall once, and showing it again emits
    // sigFinishRollCall once.
    QCOMPARE(unfinished.size(), 1);
    m_widget->show();
    QCOMPARE(finished.size(), 1);

    // The countdown ends while the window is closed: the owner is asked to
    // show it again, on the result page.
    m_widget->hide();
    QCOMPARE(unfinished.size(), 2);
    finishTenSeconds();
    // Ending while hidden emits sigShowRollWidget once, and the widget shows the result page when
    // it is shown again.
    QCOMPARE(showAgain.size(), 1);
    m_widget->show();
    QCOMPARE(finished.size(), 2);
    QVERIFY(part("widget_ReRollCall")->isVisible());
    QVERIFY(!part("widget_startRollCall")->isVisible());

    // Closed after a result, it reopens on the start page with that result.
    m_widget->hide();
    m_widget->show();
    QVERIFY(part("widget_startRollCall")->isVisible());
    QVERIFY(!part("widget_ReRollCall")->isVisible());
    QVERIFY(part("widget_Statistics")->isVisible());
    QCOMPARE(text("label_rollcallCount"), QStringLiteral("0/3peopel"));
    // Hiding and showing after a result emits none of the three signals.
    QCOMPARE(unfinished.size(), 2);
    QCOMPARE(finished.size(), 2);
    QCOMPARE(showAgain.size(), 1);
}

void tst_CRollCallWidget::resultListShowsWholeRows_data()
{
    QTest::addColumn<int>("absent");

    QTest::newRow("one") << 1;
    QTest::newRow("as many as fit") << 6;
    QTest::newRow("more than fit") << 40;
}

void tst_CRollCallWidget::resultListShowsWholeRows()
{
    QFETCH(int, absent);

    // Hosted as the right-hand panel hosts it.
    KivDialog dialog(false);
    // The 310x230 size is the area the list has to fit in.
    dialog.setFixedSize(310, 230);
    dialog.setContentWidget(m_widget.get());
    // The dialog would otherwise delete the widget as its child when it is destroyed, while
    // m_widget still owns it; detaching it first leaves a single owner.
    const auto giveBack = qScopeGuard([this] { m_widget->setParent(nullptr); });
    m_widget->show();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    start();
    QJsonArray users;
    // No one signs in, so every student listed here stays absent.
    for (int i = 0; i < absent; ++i)
        users.append(user(QStringLiteral("s%1").arg(i), QString::fromUtf8("学生%1").arg(i)));
    list(m_id, users);
    finishTenSeconds();

    auto *view = part<QListView>("rollcall");
    QVERIFY(view->isVisible());
    QCOMPARE(view->model()->rowCount(), absent);
    // The list is whole inside the dialog, and every row it shows is whole,
    // at the top and scrolled to the end.
    const QRect inDialog(view->mapTo(&dialog, QPoint(0, 0)), view->size());
    QVERIFY2(dialog.rect().contains(inDialog), qPrintable(QStringLiteral("list at %1,%2 %3x%4")
        .arg(inDialog.x()).arg(inDialog.y()).arg(inDialog.width()).arg(inDialog.height())));
    const auto rowsWhole = [view] {
        const QRect shown = view->viewport()->rect();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            // A row that lies wholly outside the viewport is fine; only a row cut by its edge
            // fails.
            if (rect.intersects(shown) && !shown.contains(rect)) {
                qWarning("row %d at %d..%d, the list shows 0..%d", row, rect.top(), rect.bottom(), shown.bottom());
                return false;
            }
        }
        return true;
    };
    QVERIFY(rowsWhole());
    view->scrollToBottom();
    // After scrolling to the end, the last row is visible.
    QVERIFY(view->visualRect(view->model()->index(absent - 1, 0)).intersects(view->viewport()->rect()));
    QVERIFY(rowsWhole());
}

void tst_CRollCallWidget::listWhileRunningChangesNothing_data()
{
    QTest::addColumn<QString>("listText"); // "%1" stands for the roll call's id

    // Each row is a list sent while a roll call is running: other students, a refusal, an empty
    // list or another id.
    QTest::newRow("other students")
        << compact({{"rollcallId", "%1"}, {"allowRollcall", true}, {"userList", QJsonArray{user("s8", "Zed")}}});
    QTest::newRow("refused") << compact({{"rollcallId", "%1"}, {"allowRollcall", false}, {"userList", classOfThree()}});
    QTest::newRow("no student") << compact({{"rollcallId", "%1"}, {"allowRollcall", true}, {"userList", QJsonArray()}});
    QTest::newRow("another roll call")
        << compact({{"rollcallId", "x%1"}, {"allowRollcall", true}, {"userList", classOfThree()}});
}

void tst_CRollCallWidget::listWhileRunningChangesNothing()
{
    QFETCH(QString, listText);

    startClassOfThree();
    signIn("s1", "Ann");
    // This second list must be ignored: no message, the countdown timer unchanged, and Ann's
    // sign-in kept.
    emit VelaRunoMessage::instance()->sigSocketIO_RollCallList(listText.arg(m_id));
    QCOMPARE(text("label_errorInfo"), QString());
    const QList<QTimer *> countdowns = m_widget->findChildren<QTimer *>(QStringLiteral("countdownTimer"));
    QCOMPARE(countdowns.size(), 1);
    QVERIFY(countdowns.first()->isActive());

    signIn("s2", "Bo");
    finishTenSeconds();
    // The original class still holds, since Bo's sign-in after the second list counts.
    QCOMPARE(text("label_rollCount_2"), QStringLiteral("2/3peopel"));
    QVERIFY(!countdowns.first()->isActive());
    QTRY_COMPARE(m_widget->replies, 1);
    QCOMPARE(reports().size(), 1);
}

// The room's names are shown as written, also where they look like markup.
void tst_CRollCallWidget::namesTipAsWritten()
{
    const QString name = QStringLiteral("<b>Kai</b> & <i>Lu</i>");
    start();
    list(m_id, {user("s1", name)});
    finishTenSeconds();
    auto *names = part<QListView>("rollcall");
    // Mouse tracking is what makes the view emit entered while the pointer moves over rows without
    // a button held.
    QVERIFY(names->hasMouseTracking());
    emit names->entered(names->model()->index(0, 0));
    QTextDocument shown;
    shown.setHtml(names->toolTip());
    // Reading the tooltip as rich text must give back the name's characters, markup signs
    // included.
    QCOMPARE(shown.toPlainText(), name);
}

void tst_CRollCallWidget::reportEncoding()
{
    // Ids and names that a form body or a JSON text would otherwise mangle.
    const QList<QStringList> people{{"s1", "Ann"},
                                    {"s&t+2", QString::fromUtf8("小\"明\\ & 丁")},
                                    {"q\"%3", "a+b=c"},
                                    {QString::fromUtf8("学生4"), "O'Neil\\\""}};
    QJsonArray users;
    for (const QStringList &p : people)
        users.append(user(p.at(0), p.at(1)));
    start();
    list(m_id, users);
    tickAt(1000);
    signIn(people.at(1).at(0), people.at(1).at(1));
    signIn(people.at(3).at(0), people.at(3).at(1));
    finishTenSeconds();
    QTRY_COMPARE(m_widget->replies, 1);

    const QList<QJsonObject> sent = reports();
    QCOMPARE(sent.size(), 1);
    const QJsonObject report = sent.first();
    // Every value of the address is percent-encoded; the time's blank too.
    QCOMPARE(report.value("query").toString(),
             QStringLiteral("id=20240305080910123&liveid=live-demo-room&time=2024-03-05%2008%3A09%3A10"
                            "&duration=10&totalnum=4&checkednum=2"));
    // Ordinary ids and names keep their bytes.
    QVERIFY(report.value("body").toString().contains(QLatin1String("{\"id\":\"s1\",\"name\":\"Ann\"}")));

    // After the server's form decoding, each list reads as the room gave it.
    auto decoded = [&](const char *key) {
        QMap<QString, QString> out;
        const QString text = report.value("fields").toObject().value(QLatin1String(key)).toString();
        const QJsonArray list = QJsonDocument::fromJson(text.toUtf8()).object().value(QLatin1String(key)).toArray();
        for (const QJsonValue &entry : list)
            out.insert(entry.toObject().value("id").toString(), entry.toObject().value("name").toString());
        return out;
    };
    QMap<QString, QString> unchecked{{people.at(0).at(0), people.at(0).at(1)}, {people.at(2).at(0), people.at(2).at(1)}};
    QMap<QString, QString> checked{{people.at(1).at(0), people.at(1).at(1)}, {people.at(3).at(0), people.at(3).at(1)}};
    QCOMPARE(decoded("uncheckedlist"), unchecked);
    QCOMPARE(decoded("checkedlist"), checked);
}

void tst_CRollCallWidget::reportRetries_data()
{
    // Each row is the service's answer to the first report: a body without OK, an error status, or
    // a dropped connection.
    QTest::addColumn<QString>("failure"); // what the service does with the first report

    QTest::newRow("a text without OK") << "{\"mode\":\"text\",\"body\":\"ok, but not accepted\"}";
    QTest::newRow("status 500") << "{\"mode\":\"status\",\"status\":500}";
    QTest::newRow("closed connection") << "{\"mode\":\"close\"}";
}

void tst_CRollCallWidget::reportRetries()
{
    QFETCH(QString, failure);

    m_service.post(QStringLiteral("/_test/rollcall/next-report"), failure.toUtf8());
    startClassOfThree();
    signIn("s2", "Bo");
    finishTenSeconds();

    // Not at once: a timer posts it again 10 s after the failed reply.
    QTRY_VERIFY(timer("reportRetryTimer"));
    QCOMPARE(m_widget->replies, 1);
    QTimer *retry = timer("reportRetryTimer");
    QVERIFY(retry->isActive());
    QVERIFY(retry->isSingleShot());
    QCOMPARE(retry->interval(), 10000);
    const QList<QJsonObject> first = reports();
    QVERIFY(!first.isEmpty());
    // For the closed connection, the service's roll-call behaviour is reset first; every row then
    // makes the next report answer "busy", which is not accepted either.
    if (failure.contains(QLatin1String("close")))
        m_service.post(QStringLiteral("/_test/rollcall/reset"), "{}");
    m_service.post(QStringLiteral("/_test/rollcall/next-report"), "{\"mode\":\"text\",\"body\":\"busy\"}");

    // The same address and body again, as often as the server refuses.
    fire(retry);
    QTRY_COMPARE(m_widget->replies, 2);
    QTRY_VERIFY(timer("reportRetryTimer"));
    // After the second failure, only one retry timer exists.
    QCOMPARE(m_widget->findChildren<QTimer *>(QStringLiteral("reportRetryTimer")).size(), 1);
    // With nothing queued, the service accepts the third attempt, so replies reach 3 and no new
    // retry timer is made.
    fire(timer("reportRetryTimer"));
    QTRY_COMPARE(m_widget->replies, 3);

    // "OK" ends the chain.
    QVERIFY(!timer("reportRetryTimer"));
    const QList<QJsonObject> all = reports();
    // Two more reports than were logged after the first failure: the retry answered "busy" and the
    // accepted one.
    QCOMPARE(all.size(), first.size() + 2);
    for (const QJsonObject &report : all) {
        QCOMPARE(report.value("query").toString(), first.first().value("query").toString());
        QCOMPARE(report.value("body").toString(), first.first().value("body").toString());
    }
    // Only Bo signed in, so each attempt carries one checked student.
    QCOMPARE(all.first().value("fields").toObject().value("checkednum").toString(), QStringLiteral("1"));
}

QTEST_MAIN(tst_CRollCallWidget)
#include "tst_CRollCallWidget.moc"
