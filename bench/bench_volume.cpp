// Level meter figures: the cost of one level report through the volume
// strip with both rows present, alone and with the repaint it causes.
//   bench_volume [reports]

#include "BenchSetup.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"
#include "VolumeWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>

#include <cstdio>

int main(int argc, char **argv)
{
    BenchSetup::quietOffscreen();
    QApplication app(argc, argv);
    // qMax keeps at least one report, so the divisions below never divide by zero.
    const int reports = qMax(1, BenchSetup::intArgument(1, 20000));

    TestDataDir data;
    CRoomInfo::instance()->parseLoginResult(QStringLiteral(R"({"module":1,"bitrate":1000})"));
    CBroadcastEngine::instance();
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    // One input and one output device are registered on the engine before the strip is asked for
    // its two rows.
    VelaEngine2Control::setAudioInputDevices(engine, {{"Desk Mic", "mic-1"}});
    VelaEngine2Control::setAudioOutputDevices(engine, {{"Speakers", "spk-1"}});

    VolumeWidget strip;
    strip.resize(300, 40);
    strip.show();
    strip.activeAudio(QStringLiteral("standard_audio_input_device"));
    strip.activeAudio(QStringLiteral("standard_audio_output_device"));
    QCoreApplication::processEvents();
    // Without both rows the figures would measure one row only.
    if (strip.layout()->count() != 2) {
        std::fprintf(stderr, "the strip did not get both rows\n");
        return 1;
    }

    // Alternate the sources and keep every level different, as live reports are.
    const char *names[] = {"standard_audio_input_device", "standard_audio_output_device"};
    // Levels lie in [0, 1) and repeat only every 997 reports: i = 1000 gives 3 / 997.
    auto level = [](int i) { return float(i % 997) / 997.0f; };

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < reports; ++i)
        strip.updateLevels(names[i % 2], level(i), 0.0f, 0.0f);
    // The mean microseconds per report: nanoseconds / 1e3 / reports.
    const double aloneUs = timer.nsecsElapsed() / 1e3 / reports;

    // A tenth of the reports, at least one, since each one also paints: 20000 gives 2000.
    const int painted = qMax(1, reports / 10);
    timer.restart();
    for (int i = 0; i < painted; ++i) {
        strip.updateLevels(names[i % 2], level(i), 0.0f, 0.0f);
        // QWidget::repaint paints at once, so the cost of painting falls inside the timed loop.
        strip.repaint();
    }
    const double paintedUs = timer.nsecsElapsed() / 1e3 / painted;

    std::printf("level report, style sheet only: %d reports, %.2f us each\n", reports, aloneUs);
    std::printf("level report with the repaint:  %d reports, %.2f us each\n", painted, paintedUs);
    return 0;
}
