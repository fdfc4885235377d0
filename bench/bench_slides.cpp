// Slide drawing figures: the paint overlay's repaint over a page with many
// drawings, and the build of the longest pen stroke a slide record takes.
//   bench_slides [repaints] [builds]

#include "BenchSetup.h"
#include "CBroadcastEngine.h"
#include "TestDataDir.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoPaintWidget.h"
#include "VelaRunoPixmap.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>

namespace {

// Used both as the widget size and as the reference size passed to every draw call, so all
// coordinates share one frame.
const QSize kOverlay(1280, 720);

// A pen stroke of n points: a wave across the overlay.
QList<QPoint> stroke(int n, int row)
{
    // x steps 5 px from 20, and y is a sine of amplitude 20 around 40 + row * 3. With n = 229 the
    // last x is 20 + 228 * 5 = 1160, still inside the 1280-wide overlay.
    QList<QPoint> points;
    for (int i = 0; i < n; ++i)
        points << QPoint(20 + i * 5, 40 + row * 3 + int(20 * std::sin(i / 6.0)));
    return points;
}

// 200 drawings of every kind, as a busy slide collects them.
void fill(VelaRunoDocObjectPage &page)
{
    // i % 4 picks the kind, giving 50 of each. The hue steps 37 degrees, wrapped at 360: i = 10
    // gives 370 % 360 = 10.
    for (int i = 0; i < 200; ++i) {
        const QColor colour = QColor::fromHsv((i * 37) % 360, 220, 230);
        switch (i % 4) {
        case 0:
            page.drawLines(stroke(120, i % 200), kOverlay, 2, colour);
            break;
        case 1:
            page.drawRect(QRect(30 + i * 5, 60 + i * 2, 120, 80), kOverlay, 2, colour);
            break;
        case 2:
            page.drawEllipse(QRect(200 + i * 4, 300, 40, 40), kOverlay, 2, colour);
            break;
        default:
            page.drawText(QRect(40 + i * 5, 500, 120, 24), QStringLiteral("note %1").arg(i), colour, 18);
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSetup::quietOffscreen();
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    const int repaints = BenchSetup::intArgument(1, 200);
    const int builds = BenchSetup::intArgument(2, 20000);

    TestDataDir data;
    CBroadcastEngine::instance();
    const QString still = data.filePath(QStringLiteral("0.jpg"));
    QImage picture(kOverlay, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.save(still);
    VelaRunoDocObjectPage page;
    page.setUseSDK(true);
    page.setDrawingBoardFile(data.filePath(QStringLiteral("0.swf")));
    fill(page);

    VelaRunoPaintWidget overlay;
    overlay.resize(kOverlay);
    overlay.setOverlayMode(true);
    overlay.show();
    overlay.slotShowPage(&page);
    QImage target(kOverlay, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    // Renders the overlay off screen into the same image each time. The mean comes from the total
    // nanoseconds / 1e6 / repaints.
    for (int i = 0; i < repaints; ++i)
        overlay.render(&target);
    const double repaintMs = double(timer.nsecsElapsed()) / 1e6 / repaints;

    const QList<QPoint> longest = stroke(229, 0);
    timer.restart();
    // A fresh record is made each time, so the figure covers construction, the id and page setup,
    // and the 229-point stroke.
    for (int i = 0; i < builds; ++i) {
        VelaRunoPixmap record(kOverlay.width(), kOverlay.height(), nullptr);
        record.setDocId(QStringLiteral("deck"));
        record.setPageNum(3);
        record.drawLines(longest, kOverlay, 2, Qt::red);
    }
    // The mean per build in microseconds: total nanoseconds / 1e3 / builds.
    const double buildUs = double(timer.nsecsElapsed()) / 1e3 / builds;

    // The count is read back from the page rather than assumed to be 200.
    std::printf("overlay repaint, %d drawings at %dx%d: %.2f ms\n", int(page.doneRecords().size()),
                kOverlay.width(), kOverlay.height(), repaintMs);
    std::printf("229-point record build: %.1f us\n", buildUs);
    return 0;
}
