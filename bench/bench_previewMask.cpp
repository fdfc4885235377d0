// Desktop-mask refresh of a 1280 x 720 preview: an idle tick (nothing moved)
// and a rebuild with hand-over to the engine (the preview moved a pixel).
//   bench_previewMask [ticks] [rebuilds]

#include "BenchSetup.h"
#include "CBroadcastEngine.h"
#include "CPreviewBase.h"
#include "CRoomInfo.h"
#include "TestDataDir.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    BenchSetup::quietOffscreen();
    QApplication app(argc, argv);
    const int ticks = BenchSetup::intArgument(1, 20000);
    const int rebuilds = BenchSetup::intArgument(2, 300);

    TestDataDir data;
    CRoomInfo::instance()->parseLoginResult(QStringLiteral(R"({"module":1})"));
    CBroadcastEngine::instance();
    QWidget host;
    host.resize(1300, 760);
    auto *preview = new CPreviewBase(&host);
    preview->setGeometry(10, 10, 1280, 720);
    host.show();
    QApplication::processEvents();
    // One refresh before the timer starts, so that the idle loop only measures ticks where nothing
    // has moved since the last refresh.
    preview->refreshMaskData();

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < ticks; ++i)
        preview->refreshMaskData();
    // Nanoseconds over 1000 give microseconds, averaged per tick: for example, 20000 ticks in 40
    // ms give 2.00 us.
    const double idle = double(timer.nsecsElapsed()) / 1000.0 / ticks;

    timer.restart();
    for (int i = 0; i < rebuilds; ++i) {
        // i & 1 moves x between 10 and 11 on every pass, so each refresh sees a one-pixel move and
        // rebuilds.
        preview->move(10 + (i & 1), 10);
        preview->refreshMaskData();
    }
    // Same conversion as the idle figure, here averaged per rebuild.
    const double rebuild = double(timer.nsecsElapsed()) / 1000.0 / rebuilds;

    std::printf("mask refresh, 1280 x 720 preview\n");
    std::printf("  idle tick:                 %8.2f us (%d ticks)\n", idle, ticks);
    std::printf("  rebuild with hand-over:    %8.2f us (%d rebuilds)\n", rebuild, rebuilds);
    return 0;
}
