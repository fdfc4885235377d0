// Label: unit
// The audio-device notifier with the endpoint monitor's reports and the
// engine stand-in. The first binding of the media sources in the process,
// and the engine's release, happen in the order of the functions below.
#include "AudioEndpointControl.h"
#include "AudioEndpointMonitor.h"
#include "CBroadcastEngine.h"
#include "CMMNotificationClient.h"
#include "EngineCalls.h"
#include "VelaEngine2Control.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace Ctl = VelaEngine2Control;
namespace Endpoints = AudioEndpointControl;
using EngineCalls::engine;

namespace {

const int kWaitMs = 10000;
// Longer than the notifier's quiet period, to see that no further update follows.
const int kQuietMs = 1000;

struct StateReport {
    std::string deviceId;
    uint32_t state;
};

} // namespace

Q_DECLARE_METATYPE(std::vector<StateReport>)

class tst_CMMNotificationClient : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CMMNotificationClient> m_client;

    // Queues the reports and lets them reach the notifier on this thread.
    static bool deliver(const std::vector<StateReport>& states, int added = 0)
    {
        const int before = Endpoints::deliveredReports();
        for (int i = 0; i < added; ++i)
            Endpoints::queueDeviceAdded("new device");
        for (const StateReport& report : states)
            Endpoints::queueStateChange(report.deviceId, report.state);
        if (!Endpoints::waitForDelivered(before + int(states.size()) + added, kWaitMs))
            return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return true;
    }

    // The media routing calls since the last clear, as "source>device".
    static QStringList mediaCalls()
    {
        QStringList out;
        for (const Ctl::Call& call : Ctl::callsNamed(engine(), "setMediaAudioDevice"))
            out << QString::fromStdString(call.args.at(0) + '>' + call.args.at(1));
        return out;
    }

    static QString routedTo(const char* source)
    {
        return QString::fromStdString(Ctl::mediaAudioDevices(engine()).at(source));
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<std::vector<StateReport>>();
        QVERIFY(CBroadcastEngine::instance());
        QVERIFY(engine());
        Ctl::setAudioOutputDevices(engine(), {{"Default", "default"}, {"Speakers", "spk-1"}, {"Headphones", "spk-2"}});
        engine()->addSource("clip one", Vela::SourceMedia);
        engine()->addSource("still", Vela::SourcePicture);
        engine()->addSource("clip two", Vela::SourceMedia);
    }

    void init()
    {
        Ctl::setCurrentAudioOutputDevice(engine(), Ctl::CurrentDevice::FollowList);
        m_client = std::make_unique<CMMNotificationClient>();
        QCOMPARE(m_client->registerNotificationCallback(), 0);
        Ctl::clearCalls(engine());
    }

    void cleanup()
    {
        m_client.reset();
        QCOMPARE(Endpoints::registeredMonitors(), 0);
    }

    void registersOnce()
    {
        QCOMPARE(Endpoints::registeredMonitors(), 1);
        QCOMPARE(m_client->registerNotificationCallback(), kEndpointMonitorRegistered);
        QCOMPARE(Endpoints::registeredMonitors(), 1);
    }

    void oneUpdatePerBurst_data()
    {
        QTest::addColumn<std::vector<StateReport>>("states");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("updates");
        const std::vector<StateReport> burst{{"spk-2", 1}, {"spk-2", 2}, {"mic-7", 4}};
        QTest::newRow("three state reports") << burst << 0 << 1;
        QTest::newRow("an added device alone") << std::vector<StateReport>() << 1 << 0;
        QTest::newRow("an added device, then its state") << std::vector<StateReport>{{"spk-2", 1}} << 1 << 1;
    }

    void oneUpdatePerBurst()
    {
        QFETCH(std::vector<StateReport>, states);
        QFETCH(int, added);
        QFETCH(int, updates);
        QSignalSpy spy(m_client.get(), &CMMNotificationClient::signalAudioDeviceUpdate);
        QVERIFY(deliver(states, added));
        if (updates)
            QTRY_COMPARE_WITH_TIMEOUT(spy.count(), updates, kWaitMs);
        QVERIFY(!spy.wait(kQuietMs));
        QCOMPARE(spy.count(), updates);
        // None of these concerns the current speaker.
        QCOMPARE(mediaCalls(), QStringList());
    }

    void disabledSpeaker_data()
    {
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<uint>("state");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("routed");
        QTest::newRow("current speaker disabled")
            << "spk-1" << 2u << QStringList{"clip one>disable", "clip two>disable"} << "";
        QTest::newRow("another speaker disabled") << "spk-2" << 2u << QStringList() << "Speakers";
        QTest::newRow("current speaker unplugged") << "spk-1" << 8u << QStringList() << "Speakers";
        QTest::newRow("current speaker, state beyond any known") << "spk-1" << 0xFFFFFFFFu << QStringList()
                                                                 << "Speakers";
    }

    void disabledSpeaker()
    {
        QFETCH(QString, deviceId);
        QFETCH(uint, state);
        QFETCH(QStringList, calls);
        QFETCH(QString, routed);
        QVERIFY(deliver({{deviceId.toStdString(), state}}));
        QCOMPARE(mediaCalls(), calls);
        QCOMPARE(routedTo("clip one"), routed);
        QCOMPARE(routedTo("clip two"), routed);
        engine()->setMediaAudioDevice("clip one", "Speakers");
        engine()->setMediaAudioDevice("clip two", "Speakers");
    }

    // The first return of the speaker in this process passes through "disable".
    void returningSpeaker()
    {
        // A current speaker that is not listed binds nothing, and does not use up the first pass.
        Ctl::setCurrentAudioOutputDevice(engine(), Ctl::CurrentDevice::Given, {"USB Speaker", "usb-9"});
        QVERIFY(deliver({{"usb-9", 1}}));
        QCOMPARE(mediaCalls(), QStringList());
        Ctl::setCurrentAudioOutputDevice(engine(), Ctl::CurrentDevice::FollowList);

        // Another speaker coming back binds nothing either.
        QVERIFY(deliver({{"spk-2", 1}}));
        QCOMPARE(mediaCalls(), QStringList());

        QVERIFY(deliver({{"spk-1", 2}}));
        QCOMPARE(routedTo("clip one"), QString());
        Ctl::clearCalls(engine());
        QVERIFY(deliver({{"spk-1", 1}}));
        QCOMPARE(mediaCalls(), (QStringList{"clip one>disable", "clip two>disable", "clip one>Speakers",
                                            "clip two>Speakers"}));
        QCOMPARE(routedTo("clip one"), QStringLiteral("Speakers"));
        QCOMPARE(routedTo("clip two"), QStringLiteral("Speakers"));

        // Once per run of the program, not per notifier.
        m_client = std::make_unique<CMMNotificationClient>();
        QCOMPARE(m_client->registerNotificationCallback(), 0);
        QVERIFY(deliver({{"spk-1", 2}}));
        Ctl::clearCalls(engine());
        QVERIFY(deliver({{"spk-1", 1}}));
        QCOMPARE(mediaCalls(), (QStringList{"clip one>Speakers", "clip two>Speakers"}));
        QCOMPARE(routedTo("clip two"), QStringLiteral("Speakers"));
    }

    // Reports keep coming while the notifier goes: none reaches it afterwards.
    void destroyedWhileReportsStream()
    {
        std::atomic<bool> stop{false};
        std::thread producer([&stop] {
            // Paced, so that the queue stays small.
            for (uint32_t i = 0; !stop; ++i) {
                Endpoints::queueStateChange("spk-1", i % 2 ? 1 : 2);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
        const int before = Endpoints::deliveredReports();
        QVERIFY(Endpoints::waitForDelivered(before + 200, kWaitMs));
        m_client.reset();
        QCOMPARE(Endpoints::registeredMonitors(), 0);
        const int delivered = Endpoints::deliveredReports();
        Ctl::clearCalls(engine());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        stop = true;
        producer.join();
        QCOMPARE(Endpoints::deliveredReports(), delivered);
        QCOMPARE(mediaCalls(), QStringList());
    }

    // Last: the engine is gone for the rest of the process.
    void reportAfterEngineRelease()
    {
        QSignalSpy spy(m_client.get(), &CMMNotificationClient::signalAudioDeviceUpdate);
        const int before = Endpoints::deliveredReports();
        // One report comes before the release and is handled after it, one comes after it.
        Endpoints::queueStateChange("spk-1", 2);
        QVERIFY(Endpoints::waitForDelivered(before + 1, kWaitMs));
        CBroadcastEngine::releaseEngine();
        QVERIFY(!engine());
        Endpoints::queueStateChange("spk-1", 1);
        QVERIFY(Endpoints::waitForDelivered(before + 2, kWaitMs));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        // The device update itself still comes; its receivers check the engine.
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, kWaitMs);
    }
};

QTEST_GUILESS_MAIN(tst_CMMNotificationClient)
#include "tst_CMMNotificationClient.moc"
