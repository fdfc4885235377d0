// The engine adapter: every engine report, made on an engine thread, becomes
// its Qt signal with Qt arguments.

#include "CBroadcastEngine.h"

#include <VelaEngine2Control.h>

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

namespace {

using Sink = std::function<void(const QVariantList&)>;
using Connector = std::function<void(CBroadcastEngine*, QObject*, Qt::ConnectionType, Sink)>;
using Report = std::function<void(IBroadcastEngineObserver*)>;

// Each signal argument is wrapped as a QVariant, so the argument list a receiver gets can be
// compared as a whole with the QVariantList in the data table.
template <typename T>
QVariant toVariant(T value)
{
    return QVariant::fromValue(value);
}

// A name pointer is read on delivery, as the volume meters read it.
QVariant toVariant(const char* text)
{
    return QString::fromUtf8(text);
}

// Connects a signal of the adapter to a sink that gets its arguments as variants.
template <typename... Args>
Connector connector(void (CBroadcastEngine::*signal)(Args...))
{
    return [signal](CBroadcastEngine* adapter, QObject* context, Qt::ConnectionType type, Sink sink) {
        QObject::connect(adapter, signal, context, [sink](Args... args) { sink({toVariant(args)...}); },
                         type);
    };
}

} // namespace

// These declarations let the std::function types serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Connector)
Q_DECLARE_METATYPE(Report)

class tst_CBroadcastEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reportReachesSignal_data();
    void reportReachesSignal();
    void frameReachesDirectReceiverWhileValid_data();
    void frameReachesDirectReceiverWhileValid();
    void immediateBitrateEmitsNothing();
    void destroyedAdapterReleasesItsEngine();
    void releaseEngine();
};

// This must run before anything else calls instance(). engine() stays null until instance()
// creates the adapter, and with it the engine. Later calls to instance() return the same adapter.
void tst_CBroadcastEngine::initTestCase()
{
    QVERIFY(!CBroadcastEngine::engine());
    QVERIFY(!CBroadcastEngine::engine()); // asking does not create the adapter
    CBroadcastEngine* adapter = CBroadcastEngine::instance();
    QVERIFY(adapter);
    QCOMPARE(CBroadcastEngine::instance(), adapter);
    QVERIFY(CBroadcastEngine::engine());
}

// Each row holds a call on the observer interface, the adapter signal it should raise, and the
// arguments expected at a queued receiver. Float values stay float variants, so 87.9f compares
// exactly.
void tst_CBroadcastEngine::reportReachesSignal_data()
{
    QTest::addColumn<Report>("report");
    QTest::addColumn<Connector>("signal");
    QTest::addColumn<QVariantList>("expected");

    using A = CBroadcastEngine;
    QTest::newRow("OnLoadSources") << Report([](IBroadcastEngineObserver* o) { o->OnLoadSources(); })
                                   << connector(&A::signalLoadSources) << QVariantList{};
    QTest::newRow("OnLogin") << Report([](IBroadcastEngineObserver* o) { o->OnLogin(5, "教室已关闭"); })
                             << connector(&A::signalLogin) << QVariantList{5, QStringLiteral("教室已关闭")};
    // Each invalid byte arrives as one U+FFFD replacement character, with the valid letters around
    // it kept.
    QTest::newRow("OnLogin invalid UTF-8")
        << Report([](IBroadcastEngineObserver* o) { o->OnLogin(0, "a\xff\xfe" "b"); }) << connector(&A::signalLogin)
        << QVariantList{0, QStringLiteral("a\uFFFD\uFFFDb")};
    QTest::newRow("OnStartPublish") << Report([](IBroadcastEngineObserver* o) { o->OnStartPublish(2, "no route"); })
                                    << connector(&A::signalStartPublish) << QVariantList{2, QStringLiteral("no route")};
    QTest::newRow("OnStopPublish") << Report([](IBroadcastEngineObserver* o) { o->OnStopPublish(-5); })
                                   << connector(&A::signalStopPublish) << QVariantList{-5};
    QTest::newRow("OnCreateLiveIdNotify")
        << Report([](IBroadcastEngineObserver* o) { o->OnCreateLiveIdNotify("live-1", R"({"live":{"pitId":3}})"); })
        << connector(&A::signalCreateLiveIdNotify)
        << QVariantList{QStringLiteral("live-1"), QStringLiteral(R"({"live":{"pitId":3}})")};
    // A null text pointer arrives as a null QString.
    QTest::newRow("OnGetPitIdResult")
        << Report([](IBroadcastEngineObserver* o) { o->OnGetPitIdResult("live-2", nullptr); })
        << connector(&A::signalGetPitIdResult) << QVariantList{QStringLiteral("live-2"), QString()};
    QTest::newRow("OnRtmpAllNodeTestFinish")
        << Report([](IBroadcastEngineObserver* o) {
               o->OnRtmpAllNodeTestFinish("127.0.0.1:1935", 12, 87.9f, 1, 90, 0, 2, true);
           })
        << connector(&A::signalRtmpAllNodeTestFinish)
        << QVariantList{QStringLiteral("127.0.0.1:1935"), 12, 87.9f, 1, 90, 0, 2, true};
    QTest::newRow("OnActivateAudioSource")
        << Report([](IBroadcastEngineObserver* o) { o->OnActivateAudioSource("standard_audio_input_device"); })
        << connector(&A::signalActivateAudioSource) << QVariantList{QStringLiteral("standard_audio_input_device")};
    QTest::newRow("OnDeactivateAudioSource")
        << Report([](IBroadcastEngineObserver* o) { o->OnDeactivateAudioSource("standard_audio_output_device"); })
        << connector(&A::signalDeactivatAudioSource) << QVariantList{QStringLiteral("standard_audio_output_device")};
    QTest::newRow("OnReconnectStream") << Report([](IBroadcastEngineObserver* o) { o->OnReconnectStream(); })
                                       << connector(&A::signalReconnectStream) << QVariantList{};
    QTest::newRow("OnReconnectStreamSuccess")
        << Report([](IBroadcastEngineObserver* o) { o->OnReconnectStreamSuccess(); })
        << connector(&A::signalReconnectStreamSuccess) << QVariantList{};
    QTest::newRow("OnThroughputAdaptation")
        << Report([](IBroadcastEngineObserver* o) { o->OnThroughputAdaptation(0.5f, 800, 600); })
        << connector(&A::signalThroughputAdaptation) << QVariantList{0.5f, 800, 600};
    QTest::newRow("OnStreamTimeout") << Report([](IBroadcastEngineObserver* o) { o->OnStreamTimeout(); })
                                     << connector(&A::signalStreamTimeout) << QVariantList{};
    // The engine's name is gone (here: overwritten) long before the queued
    // receiver runs; the name must still read right there.
    QTest::newRow("OnAudioVolume")
        << Report([](IBroadcastEngineObserver* o) {
               std::string name = "standard_audio_output_device";
               o->OnAudioVolume(name.c_str(), 0.25f, 0.5f, 0.75f);
               std::fill(name.begin(), name.end(), 'x');
           })
        << connector(&A::signalAudioVolume)
        << QVariantList{QStringLiteral("standard_audio_output_device"), 0.25f, 0.5f, 0.75f};
}

// Two connections are made. The direct one records the thread that emits. The queued one records
// delivery in the test thread and counts deliveries, so a signal raised twice fails the count of
// 1. QTRY_COMPARE spins the event loop until the queued call has arrived.
void tst_CBroadcastEngine::reportReachesSignal()
{
    QFETCH(Report, report);
    QFETCH(Connector, signal);
    QFETCH(QVariantList, expected);

    CBroadcastEngine* adapter = CBroadcastEngine::instance();
    QObject context;
    QVariantList received;
    int deliveries = 0;
    QThread* receivingThread = nullptr;
    QThread* emittingThread = nullptr;
    QThread* engineThread = nullptr;
    signal(adapter, &context, Qt::QueuedConnection, [&](const QVariantList& args) {
        received = args;
        receivingThread = QThread::currentThread();
        ++deliveries;
    });
    signal(adapter, &context, Qt::DirectConnection, [&](const QVariantList&) { emittingThread = QThread::currentThread(); });

    // A plain std::thread stands for a thread the engine created. QThread::currentThread() inside
    // it returns an adopted QThread, and that thread must differ from the test thread. The join
    // makes emission finish before the checks.
    std::thread([&] {
        engineThread = QThread::currentThread();
        report(adapter);
    }).join();
    QCOMPARE(emittingThread, engineThread);
    QVERIFY(emittingThread != QThread::currentThread());
    QTRY_COMPARE(deliveries, 1);
    QCOMPARE(receivingThread, QThread::currentThread());
    QCOMPARE(received, expected);
}

void tst_CBroadcastEngine::frameReachesDirectReceiverWhileValid_data()
{
    QTest::addColumn<bool>("mixer");
    QTest::newRow("OnCameraFrame") << false;
    QTest::newRow("OnVideoMixerFrame") << true;
}

// Frames are reached only through direct connections. The frame and its pixels live on the engine
// thread's stack, and sent is cleared once the call returns, so a receiver can inspect the frame
// only during the report call, and on that thread.
void tst_CBroadcastEngine::frameReachesDirectReceiverWhileValid()
{
    QFETCH(bool, mixer);
    CBroadcastEngine* adapter = CBroadcastEngine::instance();
    QObject context;
    const Vela::VideoFrame* sent = nullptr;
    int seenWidth = 0;
    QByteArray device;
    QThread* receivingThread = nullptr;
    auto inspect = [&](const Vela::VideoFrame* frame) {
        // The engine's own mixer frames arrive here too; only ours counts.
        if (frame != sent)
            return;
        seenWidth = frame->width;
        receivingThread = QThread::currentThread();
    };
    if (mixer) {
        connect(adapter, &CBroadcastEngine::signalVideoMixerCallback, &context, inspect, Qt::DirectConnection);
    } else {
        connect(adapter, &CBroadcastEngine::signalCameraFrameCallback, &context,
                [&](const char* name, const Vela::VideoFrame* frame) {
                    if (frame == sent)
                        device = name;
                    inspect(frame);
                },
                Qt::DirectConnection);
    }
    QThread* engineThread = nullptr;
    std::thread([&] {
        engineThread = QThread::currentThread();
        // The NV12 buffer holds 64×48 = 3072 luma bytes followed by half as many chroma bytes,
        // 4608 in all. The second plane pointer therefore starts at offset 3072, and both strides
        // are 64.
        std::vector<uint8_t> pixels(64 * 48 * 3 / 2);
        Vela::VideoFrame frame{{pixels.data(), pixels.data() + 64 * 48, nullptr}, {64, 64, 0}, int(pixels.size()), 64,
                               48, Vela::VideoFormatNV12, 0};
        sent = &frame;
        IBroadcastEngineObserver* observer = adapter;
        if (mixer)
            observer->OnVideoMixerFrame(&frame);
        else
            observer->OnCameraFrame("Integrated Camera", &frame);
        sent = nullptr;
    }).join();
    QCOMPARE(seenWidth, 64);
    QCOMPARE(receivingThread, engineThread);
    if (!mixer)
        QCOMPARE(device, QByteArray("Integrated Camera"));
}

// Spies are put on every signal that CBroadcastEngine declares itself, since methodOffset skips
// those inherited from QObject. The mixer signal is left out. OnImmediateBitrate, reported from
// another thread, must raise none of these signals.
void tst_CBroadcastEngine::immediateBitrateEmitsNothing()
{
    CBroadcastEngine* adapter = CBroadcastEngine::instance();
    const QMetaObject* meta = adapter->metaObject();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // The engine's mixer keeps delivering frames of its own.
        if (method.methodType() == QMetaMethod::Signal && method.name() != "signalVideoMixerCallback")
            spies.push_back(std::make_unique<QSignalSpy>(adapter, method));
    }
    // Sixteen pins the adapter's current signal list, so adding or removing a signal changes this
    // count.
    QCOMPARE(int(spies.size()), 16);
    std::thread([adapter] { static_cast<IBroadcastEngineObserver*>(adapter)->OnImmediateBitrate(1200); }).join();
    QCoreApplication::processEvents();
    for (const auto& spy : spies)
        QCOMPARE(spy->count(), 0);
}

// Deleting the adapter clears engine(). The next instance() builds a new adapter and a new engine,
// and the report raised through VelaEngine2Control has to arrive at that new adapter, within a
// ten-second wait.
void tst_CBroadcastEngine::destroyedAdapterReleasesItsEngine()
{
    QObject* adapter = CBroadcastEngine::instance();
    QVERIFY(CBroadcastEngine::engine());
    delete adapter;
    // Its engine stopped with it: nothing is left to report to the dead adapter.
    QVERIFY(!CBroadcastEngine::engine());
    CBroadcastEngine* next = CBroadcastEngine::instance();
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    QVERIFY(engine);
    // The new engine reports to the new adapter. The report is emitted on the
    // engine's report thread, maybe before any wait here begins: it is received
    // queued in this thread, as the program's receivers do.
    QObject context;
    QStringList activated;
    connect(next, &CBroadcastEngine::signalActivateAudioSource, &context,
            [&](const QString& name) { activated << name; }, Qt::QueuedConnection);
    VelaEngine2Control::raiseActivateAudioSource(engine, "standard_audio_input_device");
    QTRY_COMPARE_WITH_TIMEOUT(activated, QStringList{QStringLiteral("standard_audio_input_device")}, 10000);
}

// releaseEngine drops the engine but keeps the adapter. A later instance() does not create a new
// engine, and a second release still leaves engine() null.
void tst_CBroadcastEngine::releaseEngine()
{
    CBroadcastEngine* adapter = CBroadcastEngine::instance();
    CBroadcastEngine::releaseEngine();
    QVERIFY(!CBroadcastEngine::engine());
    QCOMPARE(CBroadcastEngine::instance(), adapter);
    QVERIFY(!CBroadcastEngine::engine());
    CBroadcastEngine::releaseEngine();
    QVERIFY(!CBroadcastEngine::engine());
}

// The adapter needs no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_CBroadcastEngine)
#include "tst_CBroadcastEngine.moc"
