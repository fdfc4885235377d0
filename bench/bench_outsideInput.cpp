// Long texts from outside where the scene and document panels show them:
// a line pasted into the slide overlay's text box, and a document server's
// refusal text in its message box; and the page counts of the document
// servers' replies (the room's list, a conversion's progress), and room
// lists of many documents through the document table. Each figure should
// grow no faster than the text, a count beyond what a document can have
// should cost nothing, and no list should hold the GUI thread over half a
// second at a time.
//   bench_outsideInput [largest paste] [largest refusal in KB] [largest page count]

#include "BenchSetup.h"
#include "CRoomInfo.h"
#include "HttpTestServer.h"
#include "KivMessageBox.h"
#include "TestDataDir.h"
#include "VelaRunoDocObject.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoDocObjectList.h"
#include "VelaRunoDocTableView.h"
#include "VelaRunoTextInputWidget.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>

namespace {

double pasteMs(QWidget &overlay, int length)
{
    VelaRunoTextInputWidget box(&overlay);
    box.setInputFontSize(20);
    box.showAt(QPoint(10, 10));
    QElapsedTimer timer;
    timer.start();
    box.insertPlainText(QString(length, QLatin1Char('w')));
    return double(timer.nsecsElapsed()) / 1e6;
}

// From the refusing reply's arrival to the message box being answered.
double refusalMs(HttpTestServer &server, const QString &file, int kilobytes)
{
    const QJsonObject reply{{"result", "FAIL"}, {"errorMsg", QString(kilobytes * 1024, QLatin1Char('x'))}};
    server.setReply("/servlet/doc/upload", 200, QJsonDocument(reply).toJson(QJsonDocument::Compact));
    QElapsedTimer timer;
    qint64 shownNs = 0;
    KivMessageBox::setAnswerFunction([&](KivMessageBox &) {
        shownNs = timer.nsecsElapsed();
        return int(KivMessageBox::Ok);
    });
    VelaRunoDocObject doc;
    QSignalSpy removed(&doc, &VelaRunoDocObject::sigUploadFailedMustRemove);
    QObject::connect(&server, &HttpTestServer::requestReceived, &doc, [&timer] { timer.start(); });
    QMetaObject::invokeMethod(&doc, "setLocalFile", Q_ARG(QString, file));
    removed.wait(60000);
    KivMessageBox::setAnswerFunction(nullptr);
    return double(shownNs) / 1e6;
}

// A page address no one answers, so that the pages' downloads end at once.
const QString kNoPictures = QStringLiteral("http://127.0.0.1:1");

// The room's list naming one converted document of the pages given.
double listedPagesMs(int pages)
{
    const QJsonObject doc{{"id", "big"}, {"name", "big.pdf"}, {"md5", "abc"}, {"roomId", "room-a"},
                          {"useSDK", 0}, {"pageSize", pages}, {"pageTitles", QJsonArray()}};
    const QJsonObject reply{{"result", "OK"}, {"picDomain", kNoPictures}, {"docs", QJsonArray{doc}}};
    VelaRunoDocObjectList list;
    QElapsedTimer timer;
    timer.start();
    list.freshDocList(reply, QStringLiteral("http://127.0.0.1:1/"));
    return double(timer.nsecsElapsed()) / 1e6;
}

// A conversion's progress reply with the pages given, all converted.
double convertingPagesMs(int pages)
{
    const QJsonObject doc{{"id", "big"}, {"name", "big.pdf"}, {"md5", "abc"}, {"roomId", "room-a"}, {"useSDK", 0}};
    const QJsonObject reply{{"result", "CONVERT"}, {"picDomain", kNoPictures}, {"totalPageNum", pages},
                            {"finishPageNum", pages}, {"doc", doc}};
    VelaRunoDocObject object;
    object.setStatus(VELARUNODOCOBJECTSTATUS_CONVERTING);
    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(&object, "slotUploadFileEnd", Q_ARG(bool, true), Q_ARG(QJsonObject, reply),
                              Q_ARG(QString, QStringLiteral("CONVERT")));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    object.cancelPageDownloads();
    return ms;
}

// The longest the GUI thread went without a turn of its event loop: a
// timer due at every turn notes the time between its calls.
class TurnWatch
{
public:
    TurnWatch()
    {
        m_probe.setInterval(0);
        QObject::connect(&m_probe, &QTimer::timeout, [this] {
            m_longestNs = qMax(m_longestNs, m_sinceLast.nsecsElapsed());
            m_sinceLast.restart();
        });
    }
    void start()
    {
        m_longestNs = 0;
        m_sinceLast.start();
        m_probe.start();
    }
    // Stopped, as the call that waited returned.
    double longestMs()
    {
        m_longestNs = qMax(m_longestNs, m_sinceLast.nsecsElapsed());
        m_probe.stop();
        return double(m_longestNs) / 1e6;
    }

private:
    QTimer m_probe;
    QElapsedTimer m_sinceLast;
    qint64 m_longestNs = 0;
};

QByteArray listReplyBytes(int count, int pages)
{
    QJsonArray docs;
    for (int i = 0; i < count; ++i)
        docs.append(QJsonObject{{"id", QStringLiteral("d%1").arg(i)}, {"name", QStringLiteral("d%1.pdf").arg(i)},
                                {"md5", "abc"}, {"roomId", "room-a"}, {"useSDK", 0}, {"pageSize", pages}});
    const QJsonObject reply{{"result", "OK"}, {"picDomain", kNoPictures}, {"docs", docs}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// The document table's refresh until it shows the rows wanted: the time
// taken and the longest turn meanwhile; false when they did not come
// within a minute.
bool refreshUntil(VelaRunoDocTableView &table, int rows, double *ms, double *longestTurnMs)
{
    TurnWatch watch;
    QElapsedTimer timer;
    timer.start();
    watch.start();
    table.refreshDocList();
    while (table.table()->rowCount() != rows && !timer.hasExpired(60000))
        QCoreApplication::processEvents();
    *ms = double(timer.nsecsElapsed()) / 1e6;
    *longestTurnMs = watch.longestMs();
    return table.table()->rowCount() == rows;
}

// A room of count converted documents of the pages given, listed by the
// document table from the server's reply over HTTP, and then a reply
// without them. The pages' own downloads end at once, between the turns.
void roomList(HttpTestServer &server, int count, int pages)
{
    const QByteArray bytes = listReplyBytes(count, pages);
    const int listed = qMin(count, VelaRunoDocObjectList::kMaxDocumentsPerReply);
    VelaRunoDocTableView table;
    server.setReply("/servlet/docs", 200, bytes);
    double listMs = 0;
    double listTurnMs = 0;
    const bool all = refreshUntil(table, 1 + listed, &listMs, &listTurnMs);
    server.setReply("/servlet/docs", 200, listReplyBytes(0, 0));
    double removeMs = 0;
    double removeTurnMs = 0;
    const bool none = refreshUntil(table, 1, &removeMs, &removeTurnMs);
    std::printf("room list of %d documents of %d pages (%d KB): %d listed in %.0f ms, longest turn %.1f ms%s; "
                "all taken out in %.0f ms, longest turn %.1f ms%s\n",
                count, pages, bytes.size() / 1024, listed, listMs, listTurnMs, all ? "" : " (NOT ALL)", removeMs,
                removeTurnMs, none ? "" : " (NOT ALL)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    BenchSetup::quietOffscreen();
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    const int largestPaste = BenchSetup::intArgument(1, 16000);
    const int largestRefusal = BenchSetup::intArgument(2, 1024);
    const int largestPages = BenchSetup::intArgument(3, 65536);

    QWidget overlay;
    overlay.resize(800, 600);
    overlay.show();
    for (int length = 1000; length <= largestPaste; length *= 4)
        std::printf("text box, pasted line of %d characters: %.1f ms\n", length, pasteMs(overlay, length));

    TestDataDir data;
    HttpTestServer server;
    if (!server.start())
        return 1;
    CRoomInfo::instance()->setDocHosts({server.url(QStringLiteral("/")).toString()});
    CRoomInfo::instance()->setRoomId(QStringLiteral("room-a"));
    data.writeFile(QStringLiteral("refused.pdf"), "content");
    const QString file = data.filePath(QStringLiteral("refused.pdf"));
    for (int kilobytes = 64; kilobytes <= largestRefusal; kilobytes *= 4)
        std::printf("document refusal of %d KB shown: %.1f ms\n", kilobytes, refusalMs(server, file, kilobytes));
    for (int pages = 1024; pages <= largestPages; pages *= 4) {
        std::printf("room list, document of %d pages: %.1f ms\n", pages, listedPagesMs(pages));
        std::printf("conversion reply of %d pages: %.1f ms\n", pages, convertingPagesMs(pages));
    }
    std::printf("room list, document of 2147483647 pages: %.1f ms\n", listedPagesMs(2147483647));
    std::printf("conversion reply of 2147483647 pages: %.1f ms\n", convertingPagesMs(2147483647));
    // A term of lessons, the limits of a reply and past them; each twice,
    // the first in a fresh process.
    const int maxDocuments = VelaRunoDocObjectList::kMaxDocumentsPerReply;
    const int maxPages = VelaRunoDocObjectList::kMaxPagesPerReply;
    const int full = VelaRunoDocObject::kMaxPages;
    const int lists[][2] = {{60, 20}, {maxDocuments, 1}, {maxPages / 1000, 1000}, {maxPages / full, full},
                            {maxDocuments, maxPages / maxDocuments}, {20000, 1}};
    for (const auto &list : lists) {
        roomList(server, list[0], list[1]);
        roomList(server, list[0], list[1]);
    }
    std::printf("load average: %s\n", qPrintable(BenchSetup::loadAverage()));
    return 0;
}
