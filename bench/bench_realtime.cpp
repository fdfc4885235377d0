// Realtime channel figures: chat round trips through hub, page and local
// service, and the hub's cost per received action.
//   bench_realtime [round trips] [received actions] [only this action]

#include "BenchSetup.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "LocalService.h"
#include "NodejsSocketIO.h"
#include "ProcessTree.h"
#include "TestDataDir.h"
#include "VelaRunoMessage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>

#include <cstdio>

namespace {
const int kWaitMs = 30000;

QByteArray wrapper(const char *action, const QJsonObject &value)
{
    const QJsonObject o{{"action", action},
                        {"value", QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact))}};
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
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
    const QByteArray text = QStringLiteral("bench \"text\" \\ 中文").toUtf8();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < roundTrips; ++i) {
        VelaRunoIoMessageSendBin("chat_message", text);
        if (!waitUntil(chat, i + 1)) {
            std::fprintf(stderr, "chat round trip %d never came back\n", i);
            return 1;
        }
    }
    const double sequentialMs = timer.nsecsElapsed() / 1e6;

    chat.clear();
    timer.restart();
    for (int i = 0; i < roundTrips; ++i)
        VelaRunoIoMessageSendBin("chat_message", text);
    if (!waitUntil(chat, roundTrips)) {
        std::fprintf(stderr, "pipelined chat did not all come back\n");
        return 1;
    }
    const double pipelinedMs = timer.nsecsElapsed() / 1e6;

    const QList<QPair<const char *, QByteArray>> samples{
        {"chat_message", wrapper("chat_message", {{"userid", "u1"}, {"username", "n"}, {"msg", "hello"},
                                                  {"time", "12:00"}, {"userrole", "1"}})},
        {"room_context", wrapper("room_context", {{"userCount", 30},
                                                  {"roomSettings", QJsonObject{{"allow_speak_interaction", "true"},
                                                                               {"room_base_user_count", "5"},
                                                                               {"doc_pit", ""}}}})},
        {"draw", wrapper("draw", {{"action", "draw"}, {"time", 5},
                                  {"value", QJsonObject{{"fileName", "f"}, {"page", 1},
                                                        {"data", QJsonObject{{"x", 1}, {"y", 2}}}}}})},
        {"unknown", wrapper("something_new", {{"a", 1}})},
    };
    // A value nested 500 deep, as a hostile room member could send it.
    const QString deep = QStringLiteral("{\"a\":").repeated(500) + QLatin1Char('1') + QStringLiteral("}").repeated(500);
    const QByteArray deepWrapper = QJsonDocument(QJsonObject{{"action", "draw"}, {"value", deep}})
                                       .toJson(QJsonDocument::Indented);
    if (roundTrips > 0) {
        std::printf("chat round trips, sequential: %d in %.1f ms = %.0f per second (%.3f ms each)\n", roundTrips,
                    sequentialMs, roundTrips * 1000.0 / sequentialMs, sequentialMs / roundTrips);
        std::printf("chat round trips, pipelined:  %d in %.1f ms = %.0f per second\n", roundTrips, pipelinedMs,
                    roundTrips * 1000.0 / pipelinedMs);
    }
    const QString only = app.arguments().value(3);
    for (const auto &s : samples) {
        if (!only.isEmpty() && only != QLatin1String(s.first))
            continue;
        timer.restart();
        for (int i = 0; i < receives; ++i)
            hub->socketIOReceive(s.second);
        const double us = timer.nsecsElapsed() / 1e3 / receives;
        std::printf("hub cost per received %-13s %.2f us\n", s.first, us);
    }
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
    BenchSetup::quietOffscreen();
    // The service and the web engine's helpers end with the benchmark, also
    // those whose own parent ends first.
    ProcessTree::becomeSubreaper();
    const int result = runBenchmark(argc, argv);
    const int stopped = ProcessTree::endDescendants(2000);
    if (stopped > 0)
        std::fprintf(stderr, "%d process(es) had to be stopped at the end\n", stopped);
    return result;
}
