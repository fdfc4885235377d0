// Long texts from outside where the scene and document panels show them:
// a line pasted into the slide overlay's text box, and a document server's
// refusal text in its message box; and the page counts of the document
// servers' replies (the room's list, a conversion's progress), and room
// lists of many documents through the document table. Each figure should
// grow no faster than the text, a count beyond what a document can have
// should cost nothing, and no list should hold the table over half a second.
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

// A room list of count converted documents of the pages given, from its
// bytes to the document table's rows: the reply read and listed, and the
// turn of the event loop after it; the rows the table then shows, the
// whiteboard's not counted. (Its transfer is read in pieces between other
// events.)
struct ListFigures
{
    double listMs = 0;
    double nextTurnMs = 0;
    int listed = 0;
    int bytes = 0;
};

ListFigures listReply(int count, int pages)
{
    QJsonArray docs;
    for (int i = 0; i < count; ++i)
        docs.append(QJsonObject{{"id", QStringLiteral("d%1").arg(i)}, {"name", QStringLiteral("d%1.pdf").arg(i)},
                                {"md5", "abc"}, {"roomId", "room-a"}, {"useSDK", 0}, {"pageSize", pages}});
    const QJsonObject reply{{"result", "OK"}, {"picDomain", kNoPictures}, {"docs", docs}};
    const QByteArray bytes = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    VelaRunoDocTableView table;
    VelaRunoDocObjectList list;
    QObject::connect(&list, &VelaRunoDocObjectList::sigAddDocObjectEnd, &table,
                     &VelaRunoDocTableView::slotdocListAddDocObjectEnd);
    ListFigures figures;
    figures.bytes = bytes.size();
    QElapsedTimer timer;
    timer.start();
    list.freshDocLishCSharpGetEnd(true, bytes, kNoPictures + QLatin1Char('/'));
    figures.listMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    QCoreApplication::processEvents();
    figures.nextTurnMs = double(timer.nsecsElapsed()) / 1e6;
    figures.listed = table.table()->rowCount() - 1;
    return figures;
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
    // At the limits of a reply, past them, and the largest a reply can ask for.
    const int maxDocuments = VelaRunoDocObjectList::kMaxDocumentsPerReply;
    const int maxPages = VelaRunoDocObjectList::kMaxPagesPerReply;
    const int full = VelaRunoDocObject::kMaxPages;
    const int lists[][2] = {{maxDocuments, 1}, {maxDocuments, maxPages / maxDocuments}, {maxPages / full, full},
                            {100, full}, {1000, full}, {20000, 1}, {100000, 1}};
    for (const auto &list : lists) {
        const ListFigures f = listReply(list[0], list[1]);
        std::printf("room list of %d documents of %d pages (%d KB): %d listed in %.1f ms, next turn %.1f ms\n",
                    list[0], list[1], f.bytes / 1024, f.listed, f.listMs, f.nextTurnMs);
    }
    std::printf("load average: %s\n", qPrintable(BenchSetup::loadAverage()));
    return 0;
}
