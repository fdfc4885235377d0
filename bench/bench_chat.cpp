// Chat page figures: public messages with an address and emoticons appended
// to the public view, as the hub delivers them.
//   bench_chat [messages]

#include "BenchSetup.h"
#include "CChatWidgetNew.h"
#include "CRoomInfo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextBrowser>

#include <cstdio>

int main(int argc, char **argv)
{
    BenchSetup::quietOffscreen();
    QApplication app(argc, argv);
    // The emoticon pictures lie in the program folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    const int count = BenchSetup::intArgument(1, 2000);

    CRoomInfo::instance()->parseLoginResult(QStringLiteral(R"({"user":{"id":"teacher01","name":"Teacher"}})"));
    CChatWidgetNew panel;
    panel.resize(401, 588);
    panel.show();
    QCoreApplication::processEvents();

    auto *view = panel.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    // Lines arrive one per turn of the event loop, then in bursts of 50 per
    // turn, as a busy room delivers them.
    for (const int perTurn : {1, 50}) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            panel.appendMsg(QStringLiteral("s%1").arg(i % 50), QStringLiteral("Student %1").arg(i % 50),
                            QStringLiteral("message %1 see [uri_http://example.com/page/%1] [em1_%2] and [em1_%3]")
                                .arg(i)
                                .arg(i % 10 + 1)
                                .arg((i + 3) % 10 + 1),
                            QStringLiteral("student"), QStringLiteral("10:00:00"));
            if ((i + 1) % perTurn == 0)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        // Until the view has laid out and painted the end of the conversation.
        view->grab();
        const qint64 ms = timer.elapsed();
        std::printf("appended %d public messages with an address and two emoticons, %d per turn, in %lld ms: "
                    "%.0f messages/s\n",
                    count, perTurn, static_cast<long long>(ms), ms > 0 ? count * 1000.0 / ms : 0.0);
    }
    return 0;
}
