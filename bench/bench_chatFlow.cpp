// Chat flow figures: public chat lines from the local service's people, end
// to end through the service, the room's page, the hub and the chat view
// on screen. Each line carries the moment it was sent; a line counts as
// shown once it is in the view's document. Lines leave as fast as the
// service takes them, then on steady beats of the given rates.
//   bench_chatFlow [lines] [rate per second ...]

#include "BenchSetup.h"
#include "CBroadcastEngine.h"
#include "CChatWidgetNew.h"
#include "CRoomInfo.h"
#include "LocalService.h"
#include "ProcessTree.h"
#include "TestDataDir.h"
#include "VelaRunoMessage.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <cstdio>

namespace {
const QString kRoom = QStringLiteral("demo-room");
const int kPeople = 20;
const int kWaitMs = 120000;

// Reads the lines the view's document gained since it was last asked.
class ShownLines
{
public:
    explicit ShownLines(QTextDocument *document)
        : m_document(document)
    {
        // The first line of an empty view goes into its one empty block.
        if (!document->isEmpty())
            m_block = document->lastBlock();
    }

    // The newest block read is the document's last: every line before it is read.
    void read()
    {
        static const QRegularExpression line(QStringLiteral("(\\d{13})_line_(\\d+)"));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (QTextBlock b = m_block.isValid() ? m_block.next() : m_document->begin(); b.isValid(); b = b.next()) {
            m_block = b;
            const QRegularExpressionMatch m = line.match(b.text());
            if (!m.hasMatch())
                continue;
            ++shown;
            worstLagMs = qMax(worstLagMs, now - m.captured(1).toLongLong());
            firstSentMs = firstSentMs < 0 ? m.captured(1).toLongLong() : qMin(firstSentMs, m.captured(1).toLongLong());
            lastShownMs = now;
        }
    }

    int shown = 0;
    qint64 worstLagMs = 0;
    qint64 firstSentMs = -1;
    qint64 lastShownMs = 0;

private:
    QTextDocument *m_document;
    QTextBlock m_block;
};

bool run(LocalService &service, QTextBrowser *view, int lines, int rate)
{
    ShownLines shown(view->document());
    QObject::connect(view->document(), &QTextDocument::contentsChanged, view, [&shown] { shown.read(); });
    QProcess people;
    people.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    people.start(QStringLiteral("node"), {QStringLiteral(VELA_CHAT_FLOW_PEOPLE), QString::number(service.port()), kRoom,
                                          QString::number(kPeople), QString::number(lines), QString::number(rate)});
    QElapsedTimer timer;
    timer.start();
    while (shown.shown < lines && timer.elapsed() < kWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    people.waitForFinished(kWaitMs);
    QObject::disconnect(view->document(), &QTextDocument::contentsChanged, view, nullptr);
    if (shown.shown < lines) {
        std::fprintf(stderr, "only %d of %d lines were shown\n", shown.shown, lines);
        return false;
    }
    const double seconds = (shown.lastShownMs - shown.firstSentMs) / 1000.0;
    std::printf("%d lines %s: all shown in %.2f s = %.0f per second; the view was at most %lld ms behind\n", lines,
                rate > 0 ? qPrintable(QStringLiteral("sent at %1 per second").arg(rate)) : "sent as fast as taken",
                seconds, lines / seconds, static_cast<long long>(shown.worstLagMs));
    return true;
}
} // namespace

int runBenchmark(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    const int lines = BenchSetup::intArgument(1, 2000);
    QList<int> rates;
    for (int i = 2; i < app.arguments().size(); ++i)
        rates << BenchSetup::intArgument(i, 0);
    if (rates.isEmpty())
        rates << 0 << 212 << 500;

    TestDataDir data;
    LocalService service;
    if (!service.start()) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    for (int i = 0; i < kPeople; ++i)
        service.addPerson(kRoom, QStringLiteral("flow%1").arg(i, 3, 10, QLatin1Char('0')),
                          QStringLiteral("Student %1").arg(i));
    const QJsonObject reply = service.post(QStringLiteral("/api/login"),
        "roomid=demo-room&userid=teacher01&password=demo", "application/x-www-form-urlencoded").object();
    CBroadcastEngine::instance();
    CRoomInfo::instance()->setRoomId(kRoom);
    CRoomInfo::instance()->setUserId(QStringLiteral("teacher01"));
    CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));

    VelaRunoMessage *hub = VelaRunoMessage::instance();
    QSignalSpy connected(hub, &VelaRunoMessage::sigSocketIOConnected);
    if (!connected.wait(kWaitMs)) {
        std::fprintf(stderr, "the room never authorized the channel\n");
        return 1;
    }
    CChatWidgetNew panel;
    panel.resize(401, 588);
    panel.show();
    QCoreApplication::processEvents();
    auto *view = panel.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    for (const int rate : qAsConst(rates)) {
        if (!run(service, view, lines, rate))
            return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    BenchSetup::quietOffscreen();
    // The service and the web engine's helpers end with the benchmark.
    ProcessTree::becomeSubreaper();
    const int result = runBenchmark(argc, argv);
    ProcessTree::endDescendants(2000);
    return result;
}
