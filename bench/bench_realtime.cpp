// Realtime channel figures: chat round trips through hub, page and local
// service (each send after a waiting loop saw the answer, each send made by
// the answer's receiver, and all sends at once), and the hub's cost per
// received action.
//   bench_realtime [round trips] [received actions] [only this action, "large" or "nested"]

#include "BenchSetup.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "LocalService.h"
#include "NodejsSocketIO.h"
#include "TestDataDir.h"
#include "VelaRunoMessage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {
const int kWaitMs = 30000;

// A received action: its name and its value's JSON text, as the page reports it.
struct Sample {
    const char *action;
    QString value;
};

Sample sample(const char *action, const QJsonObject &value)
{
    return {action, QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact))};
}

QByteArray wrapper(const Sample &s)
{
    return QJsonDocument(QJsonObject{{"action", s.action}, {"value", s.value}}).toJson(QJsonDocument::Indented);
}

// The time within which the fraction q of the sorted times lie.
double within(const std::vector<double> &sorted, double q)
{
    return sorted[std::min(sorted.size() - 1, std::size_t(q * sorted.size()))];
}

bool waitUntil(QSignalSpy &spy, int count)
{
    QElapsedTimer t;
    t.start();
    while (spy.size() < count && t.elapsed() < kWaitMs)
        spy.wait(kWaitMs);
    return spy.size() >= count;
}
} // namespace

int runBenchmark(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    const int roundTrips = BenchSetup::intArgument(1, 500);
    const int receives = BenchSetup::intArgument(2, 20000);

    TestDataDir data;
    LocalService service;
    if (!service.start()) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    const QJsonObject reply = service.post(QStringLiteral("/api/login"),
        "roomid=demo-room&userid=teacher01&password=demo", "application/x-www-form-urlencoded").object();
    CBroadcastEngine::instance();
    CRoomInfo::instance()->setRoomId(QStringLiteral("demo-room"));
    CRoomInfo::instance()->setUserId(QStringLiteral("teacher01"));
    CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));

    VelaRunoMessage *hub = VelaRunoMessage::instance();
    QSignalSpy connected(hub, &VelaRunoMessage::sigSocketIOConnected);
    // Without round trips (under an instruction counter, say) the hub's own
    // cost is measured without waiting for the room.
    if (roundTrips > 0 && !waitUntil(connected, 1)) {
        std::fprintf(stderr, "the room never authorized the channel\n");
        return 1;
    }
    hub->channel()->findChild<QTimer *>(QStringLiteral("contextTimer"))->stop();

    QSignalSpy chat(hub, &VelaRunoMessage::sigSocketIO_chatMsg);
    double warmUpMs = 0;
    const QByteArray text = QStringLiteral("bench \"text\" \\ 中文").toUtf8();
    // The first round trips pay for the page's and the service's code being
    // compiled; they are timed apart from the steady ones.
    const int warmUps = qMin(roundTrips, 100);
    QElapsedTimer timer;
    std::vector<double> tripMs;
    tripMs.reserve(std::size_t(roundTrips));
    for (int i = 0; i < warmUps + roundTrips; ++i) {
        timer.start();
        VelaRunoIoMessageSendBin("chat_message", text);
        if (!waitUntil(chat, i + 1)) {
            std::fprintf(stderr, "chat round trip %d never came back\n", i);
            return 1;
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        if (i >= warmUps)
            tripMs.push_back(ms);
        else
            warmUpMs += ms;
    }
    const double sequentialMs = std::accumulate(tripMs.begin(), tripMs.end(), 0.0);
    std::sort(tripMs.begin(), tripMs.end());

    // The same, each send made by the receiver of the message before it, as
    // a feature answering a chat line would: no waiting loop between them.
    std::vector<double> chainedMs;
    chainedMs.reserve(std::size_t(roundTrips));
    {
        QEventLoop loop;
        QElapsedTimer trip;
        const QMetaObject::Connection next = QObject::connect(hub, &VelaRunoMessage::sigSocketIO_chatMsg, &loop, [&] {
            chainedMs.push_back(trip.nsecsElapsed() / 1e6);
            if (int(chainedMs.size()) >= roundTrips) {
                loop.quit();
                return;
            }
            trip.start();
            VelaRunoIoMessageSendBin("chat_message", text);
        });
        QTimer::singleShot(kWaitMs + roundTrips * 10, &loop, &QEventLoop::quit);
        if (roundTrips > 0) {
            trip.start();
            VelaRunoIoMessageSendBin("chat_message", text);
            loop.exec();
        }
        QObject::disconnect(next);
    }
    if (int(chainedMs.size()) < roundTrips) {
        std::fprintf(stderr, "chained chat round trip %d never came back\n", int(chainedMs.size()));
        return 1;
    }
    const double chainedTotalMs = std::accumulate(chainedMs.begin(), chainedMs.end(), 0.0);
    std::sort(chainedMs.begin(), chainedMs.end());

    chat.clear();
    timer.start();
    for (int i = 0; i < roundTrips; ++i)
        VelaRunoIoMessageSendBin("chat_message", text);
    if (!waitUntil(chat, roundTrips)) {
        std::fprintf(stderr, "pipelined chat did not all come back\n");
        return 1;
    }
    const double pipelinedMs = timer.nsecsElapsed() / 1e6;

    const QList<Sample> samples{
        sample("chat_message", {{"userid", "u1"}, {"username", "n"}, {"msg", "hello"}, {"time", "12:00"},
                                {"userrole", "1"}}),
        sample("room_context", {{"userCount", 30},
                                {"roomSettings", QJsonObject{{"allow_speak_interaction", "true"},
                                                             {"room_base_user_count", "5"},
                                                             {"doc_pit", ""}}}}),
        sample("draw", {{"action", "draw"}, {"time", 5},
                        {"value", QJsonObject{{"fileName", "f"}, {"page", 1}, {"data", QJsonObject{{"x", 1}, {"y", 2}}}}}}),
        sample("something_new", {{"a", 1}}),
    };
    // The context of a room of 3,000 people, as the room sends it.
    QJsonArray people;
    for (int i = 0; i < 3000; ++i)
        people.append(QJsonObject{{"id", QStringLiteral("s%1").arg(i, 5, 10, QLatin1Char('0'))},
                                  {"name", QStringLiteral("学生 Student %1").arg(i)}, {"role", "student"}});
    const Sample largeContext = sample("room_context", {{"roomId", "demo-room"}, {"userCount", 3000},
                                                        {"onlineUsers", people}, {"whiteList", QJsonArray()},
                                                        {"blackList", QJsonArray()},
                                                        {"roomSettings", QJsonObject{{"allow_speak_interaction", "true"},
                                                                                     {"room_base_user_count", "5"},
                                                                                     {"doc_pit", ""}}}});
    // A value nested 500 deep, as a hostile room member could send it.
    const QString deep = QStringLiteral("{\"a\":").repeated(500) + QLatin1Char('1') + QStringLiteral("}").repeated(500);
    const QByteArray deepWrapper = wrapper({"draw", deep});
    if (roundTrips > 0) {
        std::printf("chat round trips, first %d: %.3f ms each\n", warmUps, warmUpMs / qMax(1, warmUps));
        std::printf("chat round trips, sequential: %d in %.1f ms = %.0f per second (%.3f ms each; median %.3f, "
                    "90%% within %.3f, 99%% within %.3f)\n", roundTrips, sequentialMs, roundTrips * 1000.0 / sequentialMs,
                    sequentialMs / roundTrips, within(tripMs, 0.5), within(tripMs, 0.9), within(tripMs, 0.99));
        std::printf("chat round trips, chained:    %d in %.1f ms (%.3f ms each; median %.3f, 90%% within %.3f, "
                    "99%% within %.3f)\n", roundTrips, chainedTotalMs, chainedTotalMs / roundTrips, within(chainedMs, 0.5),
                    within(chainedMs, 0.9), within(chainedMs, 0.99));
        std::printf("chat round trips, pipelined:  %d in %.1f ms = %.0f per second\n", roundTrips, pipelinedMs,
                    roundTrips * 1000.0 / pipelinedMs);
    }
    // Each action twice: wrapped, as the hub's own entry takes it, and as
    // the page reports it to the channel, which logs it and hands it on.
    NodejsSocketIO *channel = hub->channel();
    const auto measure = [&](const Sample &s, int times, const char *name) {
        const QByteArray wrapped = wrapper(s);
        timer.restart();
        for (int i = 0; i < times; ++i)
            hub->socketIOReceive(wrapped);
        const double us = timer.nsecsElapsed() / 1e3 / times;
        const QString action = QString::fromLatin1(s.action);
        timer.restart();
        for (int i = 0; i < times; ++i)
            channel->javaReadMsg(action, s.value);
        std::printf("hub cost per received %-13s %.2f us; reported by the page, logged: %.2f us\n", name, us,
                    timer.nsecsElapsed() / 1e3 / times);
    };
    const QString only = app.arguments().value(3);
    for (const Sample &s : samples) {
        if (only.isEmpty() || only == QLatin1String(s.action))
            measure(s, receives, s.action);
    }
    if (only.isEmpty() || only == QLatin1String("large"))
        measure(largeContext, qMax(1, receives / 100), "room_context of 3,000 people");
    if (!only.isEmpty() && only != QLatin1String("nested"))
        return 0;
    const int deepReceives = qMax(1, receives / 100);
    timer.restart();
    for (int i = 0; i < deepReceives; ++i)
        hub->socketIOReceive(deepWrapper);
    std::printf("hub cost per received value nested 500 deep (%d bytes): %.2f us\n", int(deep.size()),
                timer.nsecsElapsed() / 1e3 / deepReceives);
    return 0;
}

int main(int argc, char **argv)
{
    return BenchSetup::runEndingItsProcesses(runBenchmark, argc, argv);
}
