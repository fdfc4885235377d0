// Right-hand panel figures: the intake of one room context listing 3,000
// users (2,996 students, four presenters, 100 on each list): parsing the
// message and handing it to the online users, the chat and the questions
// page, as the hub's signal delivers it. Measured once before the online
// list has rows and once with all of them listed, when the hand-over also
// sets every student row's status.
//   bench_rightPanel [messages]

#include "CRightSideWidget.h"
#include "CRoomInfo.h"
#include "VelaRunoMessage.h"
#include "VelaRunoOnlineThreadUserList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>

#include <cstdio>

namespace {
const int kUsers = 3000;
const int kListed = 100;
const QString kRoom = QStringLiteral("bench-room");

// One room context; the two variants differ in their last listed student,
// so that consecutive messages are not the same.
QByteArray roomContext(int variant)
{
    QJsonArray users;
    const char* presenterRoles[] = {"publisher", "teacher", "teacher", "host"};
    for (int i = 0; i < 4; ++i)
        users.append(QJsonObject{{"id", QStringLiteral("t%1").arg(i)}, {"name", QStringLiteral("Teacher %1").arg(i)},
                                 {"role", presenterRoles[i]}});
    QJsonObject whiteList;
    QJsonObject blackList;
    for (int i = 0; i < kUsers - 4; ++i) {
        const QString id = QStringLiteral("s%1").arg(i + (i == kUsers - 5 ? variant : 0), 5, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("Student %1").arg(i);
        users.append(QJsonObject{{"id", id}, {"name", name}, {"role", "student"}});
        if (i < kListed)
            whiteList.insert(id, name);
        else if (i < 2 * kListed)
            blackList.insert(id, name);
    }
    const QJsonObject root{{"roomId", kRoom},
                           {"userCount", kUsers},
                           {"onlineUsers", users},
                           {"whiteList", whiteList},
                           {"blackList", blackList},
                           {"roomSettings", QJsonObject{{"allow_chat", "true"}, {"allow_question", "false"}}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

double intakeMs(const QByteArray messages[2], int count)
{
    VelaRunoMessage* hub = VelaRunoMessage::instance();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        emit hub->sigSocketIO_onlineList(messages[i % 2]);
    return timer.nsecsElapsed() / 1e6 / count;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
    if (count < 1) {
        std::fprintf(stderr, "usage: bench_rightPanel [messages]\n");
        return 2;
    }
    CRoomInfo::instance()->setRoomId(kRoom);
    const QByteArray messages[2] = {roomContext(0), roomContext(1)};

    CRightSideWidget panel;
    const double fresh = intakeMs(messages, count);

    QMetaObject::invokeMethod(panel.findChild<VelaRunoOnlineThreadUserList*>(), "doFlash");
    QCoreApplication::processEvents();
    const int rows = panel.findChild<QWidget*>(QStringLiteral("onlineUserListWidget"))->findChild<QListWidget*>()->count();
    if (rows < kUsers) {
        std::fprintf(stderr, "the online list shows %d rows\n", rows);
        return 1;
    }
    const double listed = intakeMs(messages, count);

    std::printf("room context of %d users (%d bytes): %.2f ms per message before the rows exist, "
                "%.2f ms with %d rows listed (%d messages each)\n",
                kUsers, int(messages[0].size()), fresh, listed, rows, count);
    return 0;
}
