// Online user list figures: one pass of the list differ over 3,000 listed
// students, 300 of whom joined and 300 left since the pass before, with the
// list's row changes, once with the page on screen and once with another
// page of the panel shown; what the pass leaves to the event loop (deferred
// deletions, layout, painting) is timed apart, and so is the first pass,
// which lists all 3,000. The students who leave are the 300 listed first
// ("block") or every tenth row ("spread").
//   bench_onlineList [passes] [hidden|shown] [block|spread]

#include "BenchSetup.h"
#include "VelaRunoOnlineList.h"
#include "VelaRunoOnlineListItem.h"
#include "VelaRunoOnlineThreadUserList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {
const int kListed = 3000;
const int kChanged = 300;

QString studentId(int number)
{
    return QStringLiteral("s%1").arg(number, 5, 10, QLatin1Char('0'));
}

// The students in the order the list shows them, and the room's list of
// them, each named by the id.
struct Room
{
    QStringList rows;
    int nextNumber = 0;

    void join(int count)
    {
        for (int i = 0; i < count; ++i)
            rows << studentId(nextNumber++);
    }

    void leave(bool spread)
    {
        const int step = spread ? rows.size() / kChanged : 1;
        for (int i = kChanged - 1; i >= 0; --i)
            rows.removeAt(i * step);
    }

    QMap<QString, QString> students() const
    {
        QMap<QString, QString> map;
        for (const QString &id : rows)
            map.insert(id, id);
        return map;
    }
};

qint64 median(QVector<qint64> values)
{
    std::sort(values.begin(), values.end());
    const int middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

// Runs what the event loop would run after a pass, deferred deletions included.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The names of the list's rows, top to bottom, below the presenter.
QStringList shownStudents(QListWidget *view)
{
    QStringList names;
    for (int i = 1; i < view->count(); ++i)
        names << static_cast<VelaRunoOnlineListItem *>(view->item(i))->userName();
    return names;
}

bool measure(bool onScreen, bool spread, int passes)
{
    QMap<QString, COnlineTeacherDataS> presenters;
    presenters.insert(QStringLiteral("teacher01"), COnlineTeacherDataS{QStringLiteral("Teacher"), 0});
    Room room;
    room.join(kListed);

    VelaRunoOnlineList list;
    list.resize(254, 596);
    if (onScreen)
        list.show();
    auto *differ = list.findChild<VelaRunoOnlineThreadUserList *>();
    auto *view = list.findChild<QListWidget *>();
    list.updateUsers(presenters, room.students(), {}, {});
    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(differ, "doFlash");
    const qint64 firstPassNs = timer.nsecsElapsed();
    timer.start();
    settle();
    const qint64 firstSettleNs = timer.nsecsElapsed();

    QVector<qint64> passNs;
    qint64 settleNs = 0;
    for (int i = 1; i <= passes; ++i) {
        room.leave(spread);
        room.join(kChanged);
        list.updateUsers(presenters, room.students(), {}, {});
        timer.start();
        QMetaObject::invokeMethod(differ, "doFlash");
        passNs << timer.nsecsElapsed();
        timer.start();
        settle();
        settleNs += timer.nsecsElapsed();
    }
    // Students are named by their ids; joiners go to the end in the order
    // of their ids.
    if (shownStudents(view) != room.rows) {
        std::fprintf(stderr, "the list does not show the room's students in order\n");
        return false;
    }
    std::printf("page %s, leavers %s: first pass listing %d: %.1f ms, event loop after it: %.1f ms; "
                "differ pass with row changes, %d listed, %d joined, %d left: %.1f ms per pass (median %.1f ms), "
                "event loop after it: %.1f ms (%d passes)\n",
                onScreen ? "on screen" : "not shown", spread ? "spread" : "in a block", kListed, firstPassNs / 1e6,
                firstSettleNs / 1e6, kListed, kChanged, kChanged,
                std::accumulate(passNs.begin(), passNs.end(), qint64(0)) / 1e6 / passes, median(passNs) / 1e6,
                settleNs / 1e6 / passes, passes);
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    BenchSetup::quietOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int passes = BenchSetup::intArgument(1, 10);
    const QString page = args.size() > 2 ? args.at(2) : QString();
    const QString leavers = args.size() > 3 ? args.at(3) : QString();
    const auto oneOf = [](const QString &arg, const char *a, const char *b) {
        return arg.isEmpty() || arg == QLatin1String(a) || arg == QLatin1String(b);
    };
    if (passes < 1 || !oneOf(page, "hidden", "shown") || !oneOf(leavers, "block", "spread")) {
        std::fprintf(stderr, "usage: bench_onlineList [passes] [hidden|shown] [block|spread]\n");
        return 2;
    }
    for (const bool onScreen : {false, true}) {
        if (page == QLatin1String(onScreen ? "hidden" : "shown"))
            continue;
        for (const bool spread : {false, true}) {
            if (leavers == QLatin1String(spread ? "block" : "spread"))
                continue;
            if (!measure(onScreen, spread, passes))
                return 1;
        }
    }
    return 0;
}
