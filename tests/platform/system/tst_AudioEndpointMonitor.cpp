// Label: unit
#include "AudioEndpointControl.h"
#include "AudioEndpointMonitor.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace Ctl = AudioEndpointControl;

namespace {

// One recorded report. added tells onEndpointAdded apart from a state change, and newState is 0
// for added reports. thread is the thread that delivered it.
struct Received {
    bool added;
    std::string deviceId;
    uint32_t newState;
    std::thread::id thread;
};

// Keeps what it receives; optionally holds the first report until released.
class Recorder : public AudioEndpointObserver
{
public:
    void onEndpointStateChanged(const char *deviceId, uint32_t newState) override
    {
        // Waits before taking the lock, so a held report blocks the delivering thread without
        // holding the mutex. all() and release() stay usable from the test meanwhile.
        hold();
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back({false, deviceId, newState, std::this_thread::get_id()});
    }

    void onEndpointAdded(const char *deviceId) override
    {
        hold();
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back({true, deviceId, 0, std::this_thread::get_id()});
    }

    // Returns a copy taken under the lock, so the test can read while deliveries go on.
    std::vector<Received> all()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }

    void release()
    {
        // Clears holding under the same mutex that hold() waits on, so a waiting hold() cannot
        // miss the wake-up.
        std::lock_guard<std::mutex> lock(mutex);
        holding = false;
        wake.notify_all();
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Received> received;
    bool holding = false;
    // This is atomic because it is set outside the mutex and polled by the test to learn that a
    // report has reached the observer.
    std::atomic<bool> entered{false};

private:
    void hold()
    {
        // entered is set before the wait, so the test sees a held report as already in delivery.
        entered = true;
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return !holding; });
    }
};

} // namespace

// Tests AudioEndpointMonitor with the AudioEndpointControl helpers, which queue reports and count
// registered monitors and delivered reports.
class tst_AudioEndpointMonitor : public QObject
{
    Q_OBJECT

private slots:
    void registrationStatus();
    void reportsComeInOrderOnTheMonitorsThread();
    void everyRegisteredMonitorGetsEachReport();
    void unregisterWaitsForTheReportInDeliveryAndDropsTheRest();
    void registeringAgainAfterUnregister();
    void exitWithARegisteredMonitorEndsCleanly();
};

void tst_AudioEndpointMonitor::registrationStatus()
{
    Recorder recorder;
    AudioEndpointMonitor monitor;
    // A null observer is refused with its own status and is not counted. Registering the same
    // monitor twice returns kEndpointMonitorRegistered and the count stays at 1.
    QCOMPARE(monitor.registerCallback(nullptr), kEndpointMonitorNoObserver);
    QCOMPARE(Ctl::registeredMonitors(), 0);
    QCOMPARE(monitor.registerCallback(&recorder), kEndpointMonitorOk);
    QCOMPARE(monitor.registerCallback(&recorder), kEndpointMonitorRegistered);
    QCOMPARE(Ctl::registeredMonitors(), 1);
    monitor.unregister();
    QCOMPARE(Ctl::registeredMonitors(), 0);
    // Unregistering twice, or never registered, is harmless.
    monitor.unregister();
    AudioEndpointMonitor idle;
    idle.unregister();
}

void tst_AudioEndpointMonitor::reportsComeInOrderOnTheMonitorsThread()
{
    Recorder recorder;
    AudioEndpointMonitor monitor;
    QCOMPARE(monitor.registerCallback(&recorder), kEndpointMonitorOk);
    const int before = Ctl::deliveredReports();

    // Ids are UTF-8; states pass through whatever they are.
    const std::string speaker = u8"{0.0.0.00000000}.{Lautsprecher – Küche}";
    // Besides the named states, the list has 4, 8, 0 and all bits set. These must arrive unchanged
    // and in the order they were queued.
    const std::vector<uint32_t> states{kEndpointStateActive, kEndpointStateDisabled, 4, 8, 0, 0xFFFFFFFFu};
    for (uint32_t state : states)
        Ctl::queueStateChange(speaker, state);
    Ctl::queueDeviceAdded("usb headset");
    // The target is one more than the number of states, to count the added report as well.
    QVERIFY(Ctl::waitForDelivered(before + int(states.size()) + 1, 10000));

    const std::vector<Received> got = recorder.all();
    QCOMPARE(got.size(), states.size() + 1);
    for (size_t i = 0; i < states.size(); ++i) {
        QVERIFY(!got[i].added);
        QCOMPARE(got[i].deviceId, speaker);
        QCOMPARE(got[i].newState, states[i]);
    }
    QVERIFY(got.back().added);
    QCOMPARE(got.back().deviceId, std::string("usb headset"));
    // Every report arrives on one thread, and that thread is not the test's.
    for (const Received &r : got) {
        QVERIFY(r.thread != std::this_thread::get_id());
        QVERIFY(r.thread == got.front().thread);
    }
}

void tst_AudioEndpointMonitor::everyRegisteredMonitorGetsEachReport()
{
    Recorder first;
    Recorder second;
    Recorder gone;
    AudioEndpointMonitor a;
    AudioEndpointMonitor b;
    AudioEndpointMonitor c;
    QCOMPARE(a.registerCallback(&first), kEndpointMonitorOk);
    QCOMPARE(b.registerCallback(&second), kEndpointMonitorOk);
    QCOMPARE(c.registerCallback(&gone), kEndpointMonitorOk);
    // c leaves before any report is queued, so gone must get nothing. One change reaching the two
    // remaining monitors adds 2 to the delivered count.
    c.unregister();
    const int before = Ctl::deliveredReports();

    Ctl::queueStateChange("speaker", kEndpointStateDisabled);
    QVERIFY(Ctl::waitForDelivered(before + 2, 10000));
    QCOMPARE(first.all().size(), size_t(1));
    QCOMPARE(second.all().size(), size_t(1));
    // Each monitor delivers on a thread of its own.
    QVERIFY(first.all().front().thread != second.all().front().thread);
    QVERIFY(gone.all().empty());
}

void tst_AudioEndpointMonitor::unregisterWaitsForTheReportInDeliveryAndDropsTheRest()
{
    Recorder recorder;
    // The first report will wait inside the observer until release(), which lets the test catch
    // unregister in the middle of a delivery.
    recorder.holding = true;
    AudioEndpointMonitor monitor;
    QCOMPARE(monitor.registerCallback(&recorder), kEndpointMonitorOk);
    Ctl::queueStateChange("held", kEndpointStateActive);
    Ctl::queueStateChange("dropped", kEndpointStateActive);
    QTRY_VERIFY(recorder.entered.load());

    // unregister runs on another thread because it blocks until the held report returns.
    std::future<size_t> seenOnReturn = std::async(std::launch::async, [&] {
        monitor.unregister();
        return recorder.all().size();
    });
    // Leaving the registry is unregister's first step; it now waits for the report.
    QTRY_COMPARE(Ctl::registeredMonitors(), 0);
    // unregister must not have returned while the report is still held.
    QVERIFY(seenOnReturn.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready);
    recorder.release();
    // On return exactly one report has been seen. The second queued report, "dropped", is
    // discarded.
    QCOMPARE(seenOnReturn.get(), size_t(1));

    // After unregister, queue refuses new reports, and a control-side report is not delivered
    // either.
    QVERIFY(!monitor.queue({false, "late", kEndpointStateActive}));
    Ctl::queueStateChange("late", kEndpointStateActive);
    const std::vector<Received> got = recorder.all();
    QCOMPARE(got.size(), size_t(1));
    QCOMPARE(got.front().deviceId, std::string("held"));
}

// Unregistering leaves the monitor able to register again and receive reports.
void tst_AudioEndpointMonitor::registeringAgainAfterUnregister()
{
    Recorder recorder;
    AudioEndpointMonitor monitor;
    QCOMPARE(monitor.registerCallback(&recorder), kEndpointMonitorOk);
    monitor.unregister();
    QCOMPARE(monitor.registerCallback(&recorder), kEndpointMonitorOk);
    const int before = Ctl::deliveredReports();
    Ctl::queueStateChange("again", kEndpointStateActive);
    QVERIFY(Ctl::waitForDelivered(before + 1, 10000));
    QCOMPARE(recorder.all().size(), size_t(1));
}

// The program ends with exit() while its monitor is still registered and
// reporting: nothing may join, abort or hang at that point.
void tst_AudioEndpointMonitor::exitWithARegisteredMonitorEndsCleanly()
{
    // Runs the scenario in a child process, so std::exit ends only the child. _exit(3) marks a
    // failed registration without running exit handlers.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Both are allocated with new and never deleted, so std::exit runs with the monitor still
        // registered.
        auto *recorder = new Recorder;
        auto *monitor = new AudioEndpointMonitor;
        if (monitor->registerCallback(recorder) != kEndpointMonitorOk)
            _exit(3);
        for (int i = 0; i < 1000; ++i)
            Ctl::queueStateChange("streaming", kEndpointStateActive);
        // Waits for at least 10 deliveries, so reports are still streaming when exit runs. The
        // result is ignored.
        Ctl::waitForDelivered(10, 10000);
        std::exit(0);
    }
    int status = 0;
    // The child must end normally with status 0. An abort fails WIFEXITED, and a hang leaves
    // waitpid blocked.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

QTEST_GUILESS_MAIN(tst_AudioEndpointMonitor)
#include "tst_AudioEndpointMonitor.moc"
