// Long texts from outside where the scene and document panels show them:
// a line pasted into the slide overlay's text box, and a document server's
// refusal text in its message box. Each figure should grow no faster than
// the text.
//   bench_outsideInput [largest paste] [largest refusal in KB]

#include "BenchSetup.h"
#include "CRoomInfo.h"
#include "HttpTestServer.h"
#include "KivMessageBox.h"
#include "TestDataDir.h"
#include "VelaRunoDocObject.h"
#include "VelaRunoTextInputWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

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

} // namespace

int main(int argc, char **argv)
{
    BenchSetup::quietOffscreen();
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    const int largestPaste = BenchSetup::intArgument(1, 16000);
    const int largestRefusal = BenchSetup::intArgument(2, 1024);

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
    return 0;
}
