// Drawing board figures: the eraser's hit test on each pointer move over a
// page full of finished strokes, and the serialisation of the longest pen
// stroke the board sends.
//   bench_board [moves] [serialisations]

#include "BaseItem.h"
#include "BenchSetup.h"
#include "CBroadcastEngine.h"
#include "DocumentToolTypes.h"
#include "PlotScene.h"
#include "TestDataDir.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoMessage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsSceneMouseEvent>
#include <QImage>

#include <cmath>
#include <cstdio>

namespace {

void send(PlotScene &board, QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(buttons);
    QApplication::sendEvent(&board, &event);
}

// A pen stroke of n points: a wave along row, starting at x.
void stroke(PlotScene &board, int n, double x, double row)
{
    send(board, QEvent::GraphicsSceneMousePress, QPointF(x, row), Qt::LeftButton);
    for (int i = 1; i < n; ++i)
        send(board, QEvent::GraphicsSceneMouseMove, QPointF(x + i * 4, row + 15 * std::sin(i / 7.0)), Qt::LeftButton);
    send(board, QEvent::GraphicsSceneMouseRelease, QPointF(x + (n - 1) * 4, row), Qt::NoButton);
}

} // namespace

int main(int argc, char **argv)
{
    BenchSetup::quietOffscreen();
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    const int moves = BenchSetup::intArgument(1, 2000);
    const int serialisations = BenchSetup::intArgument(2, 20000);

    TestDataDir data;
    CBroadcastEngine::instance();
    const QString picture = data.filePath(QStringLiteral("0.png"));
    QImage white(1000, 600, QImage::Format_RGB32);
    white.fill(Qt::white);
    white.save(picture);
    VelaRunoDocObjectPage page;
    page.setDrawingBoardFile(picture);
    PlotScene &board = *page.plotScene();
    // The board draws once the room has authorized the channel.
    VelaRunoMessage::instance()->socketIOReceive(R"({"action":"authorized","value":""})");

    // 500 finished strokes of 100 points, ten across and fifty down.
    board.setInputMode(INPUT_PEN);
    for (int i = 0; i < 500; ++i)
        stroke(board, 100, 20 + (i % 10) * 60, 20 + (i / 10) * 11);
    const int strokes = board.shownItems().size();

    board.setInputMode(INPUT_ERASER);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < moves; ++i)
        send(board, QEvent::GraphicsSceneMouseMove, QPointF((i * 37) % 1000, (i * 13) % 600), Qt::NoButton);
    const double moveUs = double(timer.nsecsElapsed()) / 1e3 / moves;

    board.setInputMode(INPUT_PEN);
    stroke(board, 260, 10, 580);
    BaseItem *longest = board.shownItems().last();
    timer.restart();
    int bytes = 0;
    for (int i = 0; i < serialisations; ++i)
        bytes += longest->serialize().size();
    const double serialiseUs = double(timer.nsecsElapsed()) / 1e3 / serialisations;

    std::printf("eraser hit test per move over %d strokes of 100 points: %.1f us\n", strokes, moveUs);
    std::printf("260-point stroke serialised (%d bytes): %.1f us\n", bytes / qMax(1, serialisations), serialiseUs);
    return 0;
}
