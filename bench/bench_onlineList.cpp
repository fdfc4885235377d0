// Online user list figures: one pass of the list differ over 3,000 listed
// students, 300 of whom joined and 300 left since the pass before, with the
// list's row changes, once with the page on screen and once with another
// page of the panel shown; what the pass leaves to the event loop (deferred
// deletions, layout, painting) is timed apart.
//   bench_onlineList [passes] [hidden|shown]

#include "VelaRunoOnlineList.h"
#include "VelaRunoOnlineThreadUserList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>

#include <cstdio>

namespace {
const int kListed = 3000;
const int kChanged = 300;

// Students first .. first + kListed - 1 of one numbering.
QMap<QString, QString> students(int first)
{
    QMap<QString, QString> map;
    for (int i = first; i < first + kListed; ++i)
        map.insert(QStringLiteral("s%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Student %1").arg(i));
    return map;
}

// Runs what the event loop would run after a pass, deferred deletions included.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool measure(bool onScreen, int passes)
{
    QMap<QString, COnlineTeacherDataS> presenters;
    presenters.insert(QStringLiteral("teacher01"), COnlineTeacherDataS{QStringLiteral("Teacher"), 0});
    const QMap<QString, QString> lists[2] = {students(0), students(kChanged)};

    VelaRunoOnlineList list;
    list.resize(254, 596);
    if (onScreen)
        list.show();
    auto *differ = list.findChild<VelaRunoOnlineThreadUserList *>();
    auto *view = list.findChild<QListWidget *>();
    list.updateUsers(presenters, lists[0], {}, {});
    QMetaObject::invokeMethod(differ, "doFlash");
    settle();
    if (view->count() != kListed + 1) {
        std::fprintf(stderr, "the first pass listed %d rows\n", view->count());
        return false;
    }

    qint64 passNs = 0;
    qint64 settleNs = 0;
    QElapsedTimer timer;
    for (int i = 1; i <= passes; ++i) {
        list.updateUsers(presenters, lists[i % 2], {}, {});
        timer.start();
        QMetaObject::invokeMethod(differ, "doFlash");
        passNs += timer.nsecsElapsed();
        timer.start();
        settle();
        settleNs += timer.nsecsElapsed();
        if (view->count() != kListed + 1) {
            std::fprintf(stderr, "pass %d left %d rows\n", i, view->count());
            return false;
        }
    }
    std::printf("page %s: differ pass with row changes, %d listed, %d joined, %d left: %.1f ms per pass; "
                "event loop after it: %.1f ms (%d passes)\n",
                onScreen ? "on screen" : "not shown", kListed, kChanged, kChanged, passNs / 1e6 / passes,
                settleNs / 1e6 / passes, passes);
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int passes = args.size() > 1 ? args.at(1).toInt() : 10;
    const QString page = args.size() > 2 ? args.at(2) : QString();
    if (passes < 1 || !(page.isEmpty() || page == QLatin1String("hidden") || page == QLatin1String("shown"))) {
        std::fprintf(stderr, "usage: bench_onlineList [passes] [hidden|shown]\n");
        return 2;
    }
    if (page != QLatin1String("shown") && !measure(false, passes))
        return 1;
    if (page != QLatin1String("hidden") && !measure(true, passes))
        return 1;
    return 0;
}
