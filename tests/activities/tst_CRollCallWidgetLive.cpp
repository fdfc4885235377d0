// Label: web
#include "CRollCallWidget.h"

#include "CRoomInfo.h"
#include "LocalService.h"
#include "NodejsSocketIO.h"
#include "RoomSession.h"
#include "VelaRunoMessage.h"
#include "WebTestCase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// The room every test signs in to and drives; the service keeps separate send and request logs per
// room name.
const QString kRoom = QStringLiteral("test-room");
// Fixed start instant for the widget's clock; its milliseconds show up in the roll call id, so
// 07:08:09.010 on 2024-05-06 becomes "20240506070809010".
const QDateTime kStart(QDate(2024, 5, 6), QTime(7, 8, 9, 10));
} // namespace

// The roll call against the room: the real page in a real web view, signed
// in to the local service as the test room's presenter, the room's people
// called and signing in, and the report going to the room API server.
class tst_CRollCallWidgetLive : public WebTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rollCallInTheRoom();
    void roomDoesNotAnswer_data();
    void roomDoesNotAnswer();

private:
    // Payloads the service recorded as sent to the room under one action name, parsed back into
    // objects.
    QList<QJsonObject> sentNamed(const QString &action) const;
    QLabel *label(const char *name) const { return m_widget->findChild<QLabel *>(QLatin1String(name)); }
    QTimer *timer(const char *name) const { return m_widget->findChild<QTimer *>(QLatin1String(name)); }
    // Makes the room deliver an "answer_rollcall" as if the given person had signed in to the
    // given roll call.
    void signIn(const QString &id, const QString &name, const QString &rollcallId) const;

    // Started once in initTestCase and shared by every test; init resets its room, roll call and
    // request logs between tests.
    LocalService m_service;
    // Recreated in init and destroyed in cleanup, so no countdown or response timer outlives its
    // test.
    std::unique_ptr<CRollCallWidget> m_widget;
    // What the widget reads as the current time; tests move it by hand so the id, report time and
    // duration are fixed.
    QDateTime m_now;
};

void tst_CRollCallWidgetLive::initTestCase()
{
    // The local service must be up before its addresses are exported and the presenter signs in.
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    signInAtService(m_service, kRoom, QStringLiteral("teacher02"), QStringLiteral("secret"));
    CRoomInfo *room = CRoomInfo::instance();
    // The room's viewer must be the presenter; the sign-in helper stamps every sign-in with
    // publisherId "teacher02".
    QCOMPARE(room->viewerId(), QStringLiteral("teacher02"));
    QVERIFY(!room->liveId().isEmpty());

    VelaRunoMessage *hub = VelaRunoMessage::instance();
    QSignalSpy connected(hub, &VelaRunoMessage::sigSocketIOConnected);
    // Both the socket connection and a recorded "login" are needed before tests can expect the
    // room to route messages to this presenter.
    QVERIFY(waitUntil([&] { return connected.size() >= 1 && !sentNamed(QStringLiteral("login")).isEmpty(); }));
    // Stopped once for the whole case, after login, so the channel's own timer adds no traffic
    // that tests would have to allow for.
    hub->channel()->findChild<QTimer *>(QStringLiteral("contextTimer"))->stop();
}

void tst_CRollCallWidgetLive::init()
{
    // Each test starts from a fresh room, with the roll call state and the request log emptied, so
    // counts such as "exactly one report" hold.
    QVERIFY(freshRoom(m_service, kRoom));
    m_service.post(QStringLiteral("/_test/rollcall/reset"), "{}");
    m_service.post(QStringLiteral("/_test/requests/reset"), "{}");
    m_now = kStart;
    m_widget = std::make_unique<CRollCallWidget>();
    // The lambda captures this, so a change to m_now during a test is seen the next time the
    // widget reads the time.
    m_widget->setClock([this] { return m_now; });
    m_widget->show();
}

void tst_CRollCallWidgetLive::cleanup()
{
    m_widget.reset();
}

QList<QJsonObject> tst_CRollCallWidgetLive::sentNamed(const QString &action) const
{
    QList<QJsonObject> out;
    // Each recorded payload is a JSON string; one that does not parse yields an empty object
    // rather than being skipped.
    for (const QJsonValue &payload : m_service.sent(kRoom, action))
        out << QJsonDocument::fromJson(payload.toString().toUtf8()).object();
    return out;
}

void tst_CRollCallWidgetLive::signIn(const QString &id, const QString &name, const QString &rollcallId) const
{
    m_service.emitToRoom(kRoom, QStringLiteral("answer_rollcall"),
                         QJsonObject{{"rollcallId", rollcallId}, {"publisherId", "teacher02"}, {"userId", id},
                                     {"userName", name}});
}

// Started, listed by the room, signed in by two of its four students (one
// of them with a quote, a backslash and "&" in the name, one with "&" and
// "+" in the id), finished and reported.
void tst_CRollCallWidgetLive::rollCallInTheRoom()
{
    // Spying before the click means no later "answer_rollcall" arrival can be missed.
    QSignalSpy received(VelaRunoMessage::instance(), &VelaRunoMessage::signalReceiveMessage);
    QTest::mouseClick(m_widget->findChild<QPushButton *>(QStringLiteral("pushButton_startRollCall")), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return sentNamed(QStringLiteral("start_rollcall")).size() == 1; }));
    const QString id = QStringLiteral("20240506070809010");
    QCOMPARE(sentNamed(QStringLiteral("start_rollcall")).first(),
             QJsonObject({{"rollcallId", id}, {"duration", 8}, {"publisherId", "teacher02"}}));
    // The countdown timer exists only once the room has answered with its list; roomDoesNotAnswer
    // checks that it is still absent when the room does not.
    QVERIFY(waitUntil([&] { return timer("countdownTimer") != nullptr; }));
    // With the list in, the wait for the room's answer must have ended.
    QVERIFY(!timer("responseTimer")->isActive());

    const QString quoted = QString::fromUtf8("小\"明\\ & 丁");
    signIn(QStringLiteral("student23"), quoted, id);
    signIn(QStringLiteral("s&t+24"), QStringLiteral("Ping"), id);
    // A listed id signing in under another name, and next an id that is not on the list, are both
    // expected not to count toward the two checked.
    signIn(QStringLiteral("student21"), QStringLiteral("someone else"), id);
    signIn(QStringLiteral("assistant02"), QString::fromUtf8("助教王老师"), id);
    auto signIns = [&] {
        int n = 0;
        for (const QList<QVariant> &signal : received)
            n += signal.at(0).toString() == QLatin1String("answer_rollcall") ? 1 : 0;
        return n;
    };
    // All four sign-ins must have reached the hub before the roll call is finished, or the counts
    // could come out short.
    QVERIFY(waitUntil([&] { return signIns() == 4; }));

    // Eleven seconds on, the countdown is ended by firing its timeout by hand instead of waiting
    // in real time; the report then gives "10" as the duration.
    m_now = kStart.addSecs(11);
    QMetaObject::invokeMethod(timer("countdownTimer"), "timeout");
    // Checked over total: two of the room's four students.
    QCOMPARE(label("label_rollCount_2")->text(), QStringLiteral("2/4peopel"));

    // The service is asked from inside the wait, whose loop may ask again:
    // each answer replaces the last one whole.
    QList<QJsonObject> reports;
    QVERIFY(waitUntil([&] {
        QList<QJsonObject> found;
        for (const QJsonValue &value : m_service.get(QStringLiteral("/_test/requests")).array()) {
            if (value.toObject().value("path").toString() == QLatin1String("/api/rollcall/report"))
                found << value.toObject();
        }
        reports = found;
        return !reports.isEmpty();
    }));
    // Whatever the loop found, only one report may have been posted.
    QCOMPARE(reports.size(), 1);
    const QJsonObject fields = reports.first().value("fields").toObject();
    QCOMPARE(fields.value("id").toString(), id);
    QCOMPARE(fields.value("liveid").toString(), CRoomInfo::instance()->liveId());
    // The report time is the start instant to the second, without the milliseconds the id carries.
    QCOMPARE(fields.value("time").toString(), QStringLiteral("2024-05-06 07:08:09"));
    QCOMPARE(fields.value("duration").toString(), QStringLiteral("10"));
    QCOMPARE(fields.value("totalnum").toString(), QStringLiteral("4"));
    QCOMPARE(fields.value("checkednum").toString(), QStringLiteral("2"));

    // Each list field is itself a JSON string holding an object under the same key, whose array
    // has id and name pairs; a map makes the check independent of order.
    auto people = [&](const char *key) {
        QMap<QString, QString> out;
        const QJsonArray list = QJsonDocument::fromJson(fields.value(QLatin1String(key)).toString().toUtf8())
                                    .object()
                                    .value(QLatin1String(key))
                                    .toArray();
        for (const QJsonValue &entry : list)
            out.insert(entry.toObject().value("id").toString(), entry.toObject().value("name").toString());
        return out;
    };
    // The quote, backslash and "&" in a name, and "&" and "+" in an id, must come back unchanged
    // through the report fields.
    QCOMPARE(people("checkedlist"), (QMap<QString, QString>{{"student23", quoted}, {"s&t+24", "Ping"}}));
    // Unchecked people carry the names from the room's list, so student21 is reported as 学生甲, not
    // as the name it signed in with.
    QCOMPARE(people("uncheckedlist"), (QMap<QString, QString>{{"student21", QString::fromUtf8("学生甲")},
                                                              {"student22", QString::fromUtf8("学生乙")}}));
}

void tst_CRollCallWidgetLive::roomDoesNotAnswer_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("errorInfo");
    QTest::addColumn<QString>("errorRolling");

    // Each mode tells the service how to answer the next list request; the two error columns are
    // the texts the widget is expected to show.
    QTest::newRow("refused") << "refuse" << "student more 1000, no rollcall" << "";
    QTest::newRow("another roll call") << "otherId" << "student less 0, no rollcall" << "";
    QTest::newRow("no answer") << "withhold" << "" << "network is disconnect, please check it";
}

void tst_CRollCallWidgetLive::roomDoesNotAnswer()
{
    QFETCH(QString, mode);
    QFETCH(QString, errorInfo);
    QFETCH(QString, errorRolling);

    // Set before the click so that the very list request this test triggers is the one answered in
    // this mode.
    m_service.post(QStringLiteral("/_test/rollcall/next-list"), QJsonDocument(QJsonObject{{"mode", mode}}).toJson());
    auto *start = m_widget->findChild<QPushButton *>(QStringLiteral("pushButton_startRollCall"));
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return sentNamed(QStringLiteral("start_rollcall")).size() == 1; }));
    if (mode == QLatin1String("withhold")) {
        // Whatever might still come has come once the room answers a later request.
        QSignalSpy context(VelaRunoMessage::instance(), &VelaRunoMessage::signalReceiveMessage);
        VelaRunoMessageIoSendOnlyAction("room_context");
        QVERIFY(waitUntil([&] { return !context.isEmpty(); }));
        // Nothing came, so the widget must still be waiting for the room; its timeout is then
        // fired by hand rather than waited out.
        QVERIFY(timer("responseTimer")->isActive());
        QMetaObject::invokeMethod(timer("responseTimer"), "timeout");
    }
    // The error text may be set only after the room's reply has been handled, so it is awaited
    // rather than compared at once.
    QVERIFY(waitUntil([&] { return label("label_errorInfo")->text() == errorInfo; }));
    QCOMPARE(label("label_errorRolling")->text(), errorRolling);
    // After any failure the presenter can start again, and no countdown was ever created.
    QVERIFY(start->isEnabled());
    QVERIFY(!timer("countdownTimer"));
}

QTEST_MAIN(tst_CRollCallWidgetLive)
#include "tst_CRollCallWidgetLive.moc"
