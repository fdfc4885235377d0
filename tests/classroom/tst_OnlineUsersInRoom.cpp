// Label: web
#include "VelaRunoOnlineList.h"

#include "CBroadcastEngine.h"
#include "COlineNumBase.h"
#include "CRoomInfo.h"
#include "KivDialog.h"
#include "KivMessageBox.h"
#include "LocalService.h"
#include "RoomSession.h"
#include "TestDataDir.h"
#include "VelaRunoMessage.h"
#include "VelaRunoOnlineListWidget.h"
#include "VelaRunoOnlineThreadUserList.h"
#include "WebTestCase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
const QString kRoom = QStringLiteral("demo-room");

// What the room's context says of its people, as the right-hand panel hands
// it to the online list.
struct People
{
    QMap<QString, COnlineTeacherDataS> presenters;
    QMap<QString, QString> students;
    QStringList whiteList;
    QStringList blackList;
};

People peopleOf(const QJsonObject& context)
{
    static const QMap<QString, int> presenterRoles{{"publisher", 0}, {"teacher", 1}, {"host", 2}};
    People people;
    for (const QJsonValue& v : context.value(QStringLiteral("onlineUsers")).toArray()) {
        const QJsonObject user = v.toObject();
        const QString id = user.value(QStringLiteral("id")).toString();
        const QString name = user.value(QStringLiteral("name")).toString();
        const QString role = user.value(QStringLiteral("role")).toString();
        if (presenterRoles.contains(role))
            people.presenters.insert(id, COnlineTeacherDataS{name, presenterRoles.value(role)});
        else if (role == QLatin1String("student"))
            people.students.insert(id, name);
    }
    people.whiteList = context.value(QStringLiteral("whiteList")).toObject().keys();
    people.blackList = context.value(QStringLiteral("blackList")).toObject().keys();
    return people;
}

VelaRunoOnlineListWidget* rowOf(VelaRunoOnlineList& list, const QString& name)
{
    for (auto* row : list.findChildren<VelaRunoOnlineListWidget*>()) {
        if (row->findChild<QLabel*>(QStringLiteral("label_name"))->text() == name)
            return row;
    }
    return nullptr;
}

void press(VelaRunoOnlineListWidget* row, const char* button)
{
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(row, &enter);
    QTest::mousePress(row->findChild<QToolButton*>(QLatin1String(button)), Qt::LeftButton);
}
}

// The online users page against the local classroom service through the
// real hub and page: moderation and the base count reach the room and come
// back in its next context.
class tst_OnlineUsersInRoom : public WebTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void moderationComesBackInRoomContext();

private:
    // Asks the room for its context and waits for the answer's bytes.
    QJsonObject nextContext();
    void show(VelaRunoOnlineList& list, const QJsonObject& context);

    TestDataDir m_data;
    LocalService m_service;
    VelaRunoMessage* m_hub = nullptr;
    // Each context the hub received, with the room record's base count once
    // the hub had handled it.
    QList<QPair<QJsonObject, int>> m_contexts;
};

void tst_OnlineUsersInRoom::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    const QJsonObject reply = signInAtService(m_service, kRoom, QStringLiteral("teacher01"), QStringLiteral("demo"));
    QVERIFY(reply.contains(QStringLiteral("user")));
    QVERIFY(CBroadcastEngine::instance());

    m_hub = VelaRunoMessage::instance();
    // Queued, so that the hub has applied the context when it is recorded.
    connect(m_hub, &VelaRunoMessage::sigSocketIO_onlineList, this, [this](const QByteArray& bytes) {
        m_contexts.append({QJsonDocument::fromJson(bytes).object(), CRoomInfo::instance()->roomBaseUserCount()});
    }, Qt::QueuedConnection);
    QSignalSpy connected(m_hub, &VelaRunoMessage::sigSocketIOConnected);
    QVERIFY(waitUntil([&] { return connected.size() >= 1; }));
}

void tst_OnlineUsersInRoom::cleanupTestCase()
{
    KivMessageBox::setAnswerFunction(nullptr);
}

QJsonObject tst_OnlineUsersInRoom::nextContext()
{
    const int seen = m_contexts.size();
    VelaRunoMessageIoSendOnlyAction("room_context");
    if (!waitUntil([&] { return m_contexts.size() > seen; }))
        return {};
    return m_contexts.last().first;
}

void tst_OnlineUsersInRoom::show(VelaRunoOnlineList& list, const QJsonObject& context)
{
    const People people = peopleOf(context);
    list.updateUsers(people.presenters, people.students, people.whiteList, people.blackList);
    QMetaObject::invokeMethod(list.findChild<VelaRunoOnlineThreadUserList*>(), "doFlash");
}

void tst_OnlineUsersInRoom::moderationComesBackInRoomContext()
{
    m_service.resetRoom(kRoom);
    VelaRunoOnlineList list;
    const QJsonObject first = nextContext();
    QCOMPARE(first.value(QStringLiteral("roomId")).toString(), kRoom);
    show(list, first);
    QVERIFY(rowOf(list, QStringLiteral("Bo")));
    QVERIFY(rowOf(list, QStringLiteral("Ann")));

    // Kick Bo, gag Ann, set the base count to 25.
    KivMessageBox::setAnswerFunction([](KivMessageBox&) { return int(KivMessageBox::Ok); });
    auto* view = list.findChild<QListWidget*>();
    const int rows = view->count();
    press(rowOf(list, QStringLiteral("Bo")), "toolButton_kill");
    QCOMPARE(view->count(), rows - 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    press(rowOf(list, QStringLiteral("Ann")), "toolButton");
    QTimer::singleShot(0, &list, [&] {
        auto* content = list.findChild<COlineNumBase*>();
        auto* field = content->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        field->clear();
        QTest::keyClicks(field, QStringLiteral("25"));
        content->findChild<QPushButton*>(QStringLiteral("pushButton_sure"))->click();
    });
    list.findChild<QPushButton*>(QStringLiteral("pushButton"))->click();

    // They reach the room in that order, as the program sent them.
    const QStringList moderation{"kick_out", "blacklist_user", "room_base_user_count"};
    QList<QPair<QString, QString>> sent;
    QVERIFY(waitUntil([&] {
        // Reading the service runs an event loop of its own, so build the list apart.
        QList<QPair<QString, QString>> now;
        for (const QJsonValue& v : m_service.sent(kRoom)) {
            const QJsonObject o = v.toObject();
            if (moderation.contains(o.value(QStringLiteral("action")).toString()))
                now.append({o.value(QStringLiteral("action")).toString(), o.value(QStringLiteral("payload")).toString()});
        }
        sent = now;
        return sent.size() >= 3;
    }));
    QCOMPARE(sent, (QList<QPair<QString, QString>>{
                       {"kick_out", "{\"viewerid\":\"student02\"}"},
                       {"blacklist_user", "{\"userid\":\"student01\"}"},
                       {"room_base_user_count",
                        "{\"action\":\"room_base_user_count\",\"value\":{\"baseCount\":25}}"}}));

    // The room's next context reflects all three, and the hub takes its base count.
    QVERIFY(waitUntil([&] {
        return !m_contexts.isEmpty()
            && m_contexts.last().first.value(QStringLiteral("roomSettings")).toObject()
                   .value(QStringLiteral("room_base_user_count")).toString() == QLatin1String("25");
    }));
    const QJsonObject last = nextContext();
    QStringList ids;
    for (const QJsonValue& v : last.value(QStringLiteral("onlineUsers")).toArray())
        ids << v.toObject().value(QStringLiteral("id")).toString();
    QVERIFY(!ids.contains(QStringLiteral("student02")));
    QVERIFY(ids.contains(QStringLiteral("student01")));
    QCOMPARE(last.value(QStringLiteral("blackList")).toObject().keys(), QStringList{"student01"});
    QCOMPARE(last.value(QStringLiteral("roomSettings")).toObject().value(QStringLiteral("room_base_user_count")),
             QJsonValue(QStringLiteral("25")));
    QCOMPARE(CRoomInfo::instance()->roomBaseUserCount(), 25);
    // A context between the actions still had the old count, and so did the room record.
    bool sawOldCount = false;
    for (const auto& c : qAsConst(m_contexts)) {
        if (c.first.value(QStringLiteral("roomSettings")).toObject().value(QStringLiteral("room_base_user_count"))
                == QJsonValue(QStringLiteral("0")))
            sawOldCount = sawOldCount || c.second == 0;
    }
    QVERIFY(sawOldCount);

    // Shown again: Bo stays away, Ann is gagged.
    show(list, last);
    QVERIFY(!rowOf(list, QStringLiteral("Bo")));
    QCOMPARE(rowOf(list, QStringLiteral("Ann"))->findChild<QToolButton*>(QStringLiteral("toolButton"))->text(),
             QStringLiteral("No Gag"));
}

QTEST_MAIN(tst_OnlineUsersInRoom)
#include "tst_OnlineUsersInRoom.moc"
