// Label: widget
#include "CLotterying.h"

#include "CRoomInfo.h"
#include "KivMessageBox.h"
#include "KivTitleWidget.h"
#include "LocalService.h"
#include "RaffleWatch.h"
#include "RequestScan.h"
#include "SendRecorder.h"
#include "VelaRunoMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <cstdlib>

namespace {

const QString kLiveId = QStringLiteral("live-lottery-room");
const QString kNetworkMessage = QStringLiteral("network is disconnect, please check it, lottery is finished");

QJsonObject payloadOf(const SendRecorder::Send &send)
{
    return QJsonDocument::fromJson(send.payload.toUtf8()).object();
}

// One raffle window on screen, not run modally, with ways to drive it.
struct Raffle
{
    // Shows the window without exec(), so the test drives it by calling its slots and clicking its
    // buttons while its timers stay under the test's control.
    Raffle(int winners, const QHash<QString, QString> &candidates, const QString &lotteryId = QStringLiteral("L1"))
        : window(winners, candidates, lotteryId)
    {
        window.show();
    }

    // Looks only at child buttons whose objectName is "lottery" and matches on their shown text.
    // It returns null when none matches, so helpers that dereference the result directly assume
    // the button is there.
    QPushButton *button(const QString &text) const
    {
        for (QPushButton *b : window.findChildren<QPushButton *>(QStringLiteral("lottery"))) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    // The one action button changes its text between begin, stop and ok. Trying the three texts in
    // turn returns it whatever state the window is in, or null if it shows none of them.
    QPushButton *actionButton() const
    {
        for (const char *text : {"begin", "stop", "ok"}) {
            if (QPushButton *b = button(QLatin1String(text)))
                return b;
        }
        return nullptr;
    }
    QLabel *name() const { return window.findChild<QLabel *>(QStringLiteral("nameLabel")); }
    // The winner count, then the ordinal of the winner being drawn.
    QLabel *index() const { return infoRow()->findChildren<QLabel *>(QStringLiteral("errorInfo")).value(1); }
    QWidget *infoRow() const { return window.findChild<QWidget *>(QStringLiteral("infoRow")); }
    QTimer *timer(const char *objectName) const { return window.findChild<QTimer *>(QLatin1String(objectName)); }
    QString title() const
    {
        // Chains two lookups and dereferences both results, so the window must contain a title
        // widget with a "titleLabel" inside it.
        return window.findChild<KivTitleWidget *>()->findChild<QLabel *>(QStringLiteral("titleLabel"))->text();
    }
    // The Yes button must exist even while hidden, because its visibility is read without a null
    // check.
    bool confirmationShown() const { return button(QStringLiteral("Yes"))->isVisible(); }

    // Invokes the window's "timeout" slot through the meta-object, so each call is one roll step
    // and nothing waits for the roll timer. A failed QVERIFY returns only from this helper, not
    // from the calling test.
    void tick() { QVERIFY(QMetaObject::invokeMethod(&window, "timeout")); }
    // Invokes the unlock timer's timeout directly, which skips its 3000 ms interval.
    void unlock() { QVERIFY(QMetaObject::invokeMethod(timer("unlockTimer"), "timeout")); }
    void press(const QString &text)
    {
        QPushButton *b = button(text);
        // The missing button's text becomes the failure message.
        QVERIFY2(b, qPrintable(text));
        b->click();
    }
    // Rolls until the label shows the text; false when it never did.
    bool tickUntil(const QString &text)
    {
        // Bounds the search at 200 steps. With a lone candidate the label alternates between the
        // name and a blank, so either text shows within two ticks.
        for (int i = 0; i < 200; ++i) {
            tick();
            if (name()->text() == text)
                return true;
        }
        return false;
    }
    // Stops the roll and confirms what it drew.
    void drawAndConfirm()
    {
        // The action button must read stop here. That holds right after construction, and after
        // unlock() once a previous winner has been confirmed.
        tick();
        press(QStringLiteral("stop"));
        press(QStringLiteral("ok"));
    }

    // Destroyed together with the Raffle, so tests that scope a Raffle in a block end the window
    // before they read the reports.
    CLotterying window;
};

} // namespace

// The raffle window: the roll, the draw, the confirmation with its
// announcement and its report to the room API server (the local service),
// and the close rule.
class tst_CLotterying : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loneCandidateBlinks_data();
    void loneCandidateBlinks();
    void stopBeforeTheFirstTickDrawsACandidate();
    void confirmationAnnouncesThenReports();
    void redrawKeepsTheDrawnCandidate();
    void closeRule_data();
    void closeRule();
    void actionWaitsForTheUnlock();
    void codesStayInRange();
    void reportReplies_data();
    void reportReplies();
    void everyReportValueIsEncoded_data();
    void everyReportValueIsEncoded();
    void lateRepliesHandOverTheirOwnWinners();
    void channelLostBeforeConfirmation();

private:
    QJsonArray reports() const;
    bool waitForReports(int count) const;
    int heldReports() const;

    // Started once for the whole run. Its addresses are exported so that the window's report
    // requests reach it.
    LocalService m_service;
    // Collects the texts of answered message boxes; init() empties it so each test compares only
    // its own boxes.
    QStringList m_boxes;
};

void tst_CLotterying::initTestCase()
{
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    CRoomInfo::instance()->setLiveId(kLiveId);
    // Sends go through the hub, as in the program.
    QVERIFY(VelaRunoMessage::instance());
    // Hands m_boxes over for the rest of the run, so the list must outlive every test.
    answerBoxes(&m_boxes);
}

void tst_CLotterying::init()
{
    // Clears scripted report replies and the request log, so reports() and heldReports() see only
    // what the current test caused.
    m_service.post(QStringLiteral("/_test/lottery/report/reset"), "{}");
    m_service.post(QStringLiteral("/_test/requests/reset"), "{}");
    m_boxes.clear();
    // Reseeds std::rand before each test so any draw that uses it repeats from run to run.
    std::srand(7);
}

void tst_CLotterying::cleanup()
{
    // Whatever the last window left pending ends with it.
    m_service.post(QStringLiteral("/_test/lottery/report/reset"), "{}");
}

QJsonArray tst_CLotterying::reports() const
{
    // Keeps only the logged requests whose path is the lottery report endpoint, in the order the
    // service logged them.
    QJsonArray out;
    for (const QJsonValue &v : m_service.get(QStringLiteral("/_test/requests")).array()) {
        if (v.toObject().value(QStringLiteral("path")).toString() == QLatin1String("/api/lottery/report"))
            out.append(v);
    }
    return out;
}

bool tst_CLotterying::waitForReports(int count) const
{
    // Polls every 20 ms for up to 20 s. It returns false instead of failing, so the caller wraps
    // it in QVERIFY.
    QElapsedTimer clock;
    clock.start();
    while (reports().size() < count) {
        if (clock.elapsed() > 20000)
            return false;
        QTest::qWait(20);
    }
    return true;
}

int tst_CLotterying::heldReports() const
{
    // Counts the report replies the service is currently holding back after a "hold" script.
    return m_service.get(QStringLiteral("/_test/lottery/report")).object().value(QStringLiteral("held")).toArray().size();
}

void tst_CLotterying::loneCandidateBlinks_data()
{
    QTest::addColumn<QString>("stoppedOn");
    QTest::newRow("stopped on the name") << "Ann";
    QTest::newRow("stopped on the blank") << "  ";
}

void tst_CLotterying::loneCandidateBlinks()
{
    QFETCH(QString, stoppedOn);
    SendRecorder sends;
    // One candidate and one winner. The action button already reads stop, so the roll runs from
    // construction without a begin step.
    Raffle raffle(1, {{QStringLiteral("s1"), QStringLiteral("Ann")}});
    QCOMPARE(raffle.actionButton()->text(), QStringLiteral("stop"));

    // Four ticks over a lone candidate alternate between "Ann" and a two-space blank, so ticks one
    // and three match, ticks two and four match, and the set holds exactly those two texts.
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        raffle.tick();
        shown << raffle.name()->text();
    }
    QCOMPARE(shown.at(0), shown.at(2));
    QCOMPARE(shown.at(1), shown.at(3));
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()), (QSet<QString>{QStringLiteral("Ann"), QStringLiteral("  ")}));

    // Whichever text the roll stopped on, the result is the lone candidate: stopping on the blank
    // still draws Ann.
    QVERIFY(raffle.tickUntil(stoppedOn));
    raffle.press(QStringLiteral("stop"));
    QCOMPARE(raffle.name()->text(), QStringLiteral("Ann"));
    QCOMPARE(shownToolTip(raffle.name()->toolTip()), QStringLiteral("Ann"));
    // After the draw the title turns to win_lottery with two leading spaces, ReLottery appears,
    // and the info row with the count is hidden.
    QCOMPARE(raffle.title(), QStringLiteral("  win_lottery"));
    QCOMPARE(raffle.actionButton()->text(), QStringLiteral("ok"));
    QVERIFY(raffle.button(QStringLiteral("ReLottery"))->isVisible());
    QVERIFY(raffle.infoRow()->isHidden());

    // Confirming sends exactly one win_lottery announcement, whose payload carries the candidate's
    // key as viewerId and the value as viewerName.
    raffle.press(QStringLiteral("ok"));
    const QList<SendRecorder::Send> wins = sends.named(QStringLiteral("win_lottery"));
    QCOMPARE(wins.size(), 1);
    QCOMPARE(payloadOf(wins.at(0)).value(QStringLiteral("viewerId")).toString(), QStringLiteral("s1"));
    QCOMPARE(payloadOf(wins.at(0)).value(QStringLiteral("viewerName")).toString(), QStringLiteral("Ann"));
    // The only winner confirmed: the window closes while its report is out.
    QVERIFY(raffle.window.isHidden());
}

void tst_CLotterying::stopBeforeTheFirstTickDrawsACandidate()
{
    SendRecorder sends;
    const QHash<QString, QString> candidates{{QStringLiteral("s1"), QStringLiteral("Ann")},
                                             {QStringLiteral("s2"), QStringLiteral("Bo")}};
    Raffle raffle(1, candidates);
    // Stop with no tick at all still draws a real candidate, and the announced viewerId maps back
    // to the shown name.
    raffle.press(QStringLiteral("stop"));
    const QString drawn = raffle.name()->text();
    QVERIFY(candidates.values().contains(drawn));
    raffle.press(QStringLiteral("ok"));
    QCOMPARE(sends.named(QStringLiteral("win_lottery")).size(), 1);
    const QJsonObject win = payloadOf(sends.named(QStringLiteral("win_lottery")).at(0));
    QCOMPARE(win.value(QStringLiteral("viewerName")).toString(), drawn);
    QCOMPARE(candidates.value(win.value(QStringLiteral("viewerId")).toString()), drawn);
}

void tst_CLotterying::confirmationAnnouncesThenReports()
{
    // The next report reply is held, so the state between announcement and acceptance can be
    // checked.
    m_service.post(QStringLiteral("/_test/lottery/report/next-reply"), R"({"hold": true})");
    SendRecorder sends;
    const QHash<QString, QString> candidates{{QStringLiteral("s1"), QStringLiteral("Ann")},
                                             {QStringLiteral("s2"), QStringLiteral("Bo")}};
    // Two winners, so after the first confirmation remainNum is 1.
    Raffle raffle(2, candidates, QStringLiteral("20240102030405006"));
    QSignalSpy handed(&raffle.window, &CLotterying::raffledName);

    raffle.tick();
    raffle.press(QStringLiteral("stop"));
    const QString drawn = raffle.name()->text();
    raffle.press(QStringLiteral("ok"));

    // The announcement is the only send, and its payload has exactly five string fields, remainNum
    // included.
    QCOMPARE(sends.actions(), QStringList{QStringLiteral("win_lottery")});
    const QJsonObject win = payloadOf(sends.sends().at(0));
    const QString id = win.value(QStringLiteral("viewerId")).toString();
    const QString code = win.value(QStringLiteral("lotteryCode")).toString();
    QCOMPARE(candidates.value(id), drawn);
    QCOMPARE(win, (QJsonObject{{"lotteryId", "20240102030405006"}, {"viewerId", id}, {"viewerName", drawn},
                              {"lotteryCode", code}, {"remainNum", "1"}}));

    // The report is out; nothing is handed over until the server accepts it.
    QVERIFY(waitForReports(1));
    // The report repeats the announced values under lowercase keys, adds the room's live id, and
    // numbers this winner with lotteryindex 1.
    QCOMPARE(reports().at(0).toObject().value(QStringLiteral("fields")).toObject(),
             (QJsonObject{{"id", "20240102030405006"}, {"liveid", kLiveId}, {"lotteryindex", "1"},
                          {"lotterycode", code}, {"viewername", drawn}, {"viewerid", id}}));
    QTRY_COMPARE(heldReports(), 1);
    QCOMPARE(handed.count(), 0);

    // Releasing the held reply makes the window emit raffledName once, with remainNum as the
    // integer 1 and a time in hh:mm:ss form.
    m_service.post(QStringLiteral("/_test/lottery/report/release"), "{}");
    QTRY_COMPARE(handed.count(), 1);
    const auto record = handed.at(0).at(0).value<SWinLotteryData>();
    QCOMPARE(record.viewerId, id);
    QCOMPARE(record.viewerName, drawn);
    QCOMPARE(record.lotteryCode, code);
    QCOMPARE(record.remainNum, 1);
    QVERIFY(QTime::fromString(record.time, QStringLiteral("hh:mm:ss")).isValid());

    // The next winner is drawn as number 2 among the others.
    QCOMPARE(raffle.index()->text(), QStringLiteral("2"));
    // Once the report is accepted, the title returns to Lotterying and no message box is shown.
    QCOMPARE(raffle.title(), QStringLiteral("  Lotterying"));
    QVERIFY(m_boxes.isEmpty());
}

void tst_CLotterying::redrawKeepsTheDrawnCandidate()
{
    SendRecorder sends;
    Raffle raffle(1, {{QStringLiteral("s1"), QStringLiteral("Ann")}, {QStringLiteral("s2"), QStringLiteral("Bo")}});
    raffle.tick();
    raffle.press(QStringLiteral("stop"));
    const QString drawn = raffle.name()->text();

    // ReLottery goes back to rolling without sending anything: the action reads stop, the row
    // shows index 1 again and the roll timer runs.
    raffle.press(QStringLiteral("ReLottery"));
    QCOMPARE(raffle.actionButton()->text(), QStringLiteral("stop"));
    QVERIFY(raffle.button(QStringLiteral("ReLottery"))->isHidden());
    QVERIFY(raffle.infoRow()->isVisible());
    QCOMPARE(raffle.index()->text(), QStringLiteral("1"));
    QVERIFY(raffle.timer("rollTimer")->isActive());
    QVERIFY(sends.sends().isEmpty());

    QSet<QString> rolled;
    // Fifty ticks over two candidates show both names, so the redraw kept the name it had drawn in
    // the pool.
    for (int i = 0; i < 50; ++i) {
        raffle.tick();
        rolled << raffle.name()->text();
    }
    QCOMPARE(rolled, (QSet<QString>{QStringLiteral("Ann"), QStringLiteral("Bo")}));
    QVERIFY(rolled.contains(drawn));
}

void tst_CLotterying::closeRule_data()
{
    // Each row lists clicks in order, then whether the Yes confirmation is visible and whether the
    // window ended closed.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("confirmationShown");
    QTest::addColumn<bool>("closed");

    // Worked cases: close then Cancle hides the question, a second close does the same, and close
    // after Cancle asks again. In "Yes ends" the confirmation column is unused because the window
    // is closed.
    QTest::newRow("close asks") << QStringList{"close"} << true << false;
    QTest::newRow("Cancle returns") << QStringList{"close", "Cancle"} << false << false;
    QTest::newRow("a second close returns") << QStringList{"close", "close"} << false << false;
    QTest::newRow("close after Cancle asks again") << QStringList{"close", "Cancle", "close"} << true << false;
    QTest::newRow("Yes ends") << QStringList{"close", "Yes"} << true << true;
    QTest::newRow("close with a drawn name asks") << QStringList{"stop", "close"} << true << false;
}

void tst_CLotterying::closeRule()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, confirmationShown);
    QFETCH(bool, closed);

    SendRecorder sends;
    Raffle raffle(1, {{QStringLiteral("s1"), QStringLiteral("Ann")}, {QStringLiteral("s2"), QStringLiteral("Bo")}});
    raffle.tick();
    for (const QString &step : steps) {
        if (step == QLatin1String("close"))
            raffle.window.findChild<KivTitleWidget *>()->button(2)->click();
        else
            raffle.press(step);
    }
    // The confirmation is checked only on a window still open, and a closed window must end with
    // result Accepted.
    QCOMPARE(raffle.window.isHidden(), closed);
    if (!closed)
        QCOMPARE(raffle.confirmationShown(), confirmationShown);
    if (closed)
        QCOMPARE(raffle.window.result(), int(QDialog::Accepted));
    // The roll goes on behind the question.
    if (!closed && steps.first() == QLatin1String("close"))
        QVERIFY(raffle.timer("rollTimer")->isActive());
    // Neither the close rule nor its confirmation ever sends an announcement.
    QVERIFY(sends.sends().isEmpty());
}

void tst_CLotterying::actionWaitsForTheUnlock()
{
    Raffle raffle(2, {{QStringLiteral("s1"), QStringLiteral("Ann")}, {QStringLiteral("s2"), QStringLiteral("Bo")},
                      {QStringLiteral("s3"), QStringLiteral("Cy")}});
    // After the first of two winners is confirmed, the action reads stop but stays disabled behind
    // a running 3000 ms unlock timer. A real mouse click on it then changes nothing.
    raffle.drawAndConfirm();
    QPushButton *action = raffle.actionButton();
    QCOMPARE(action->text(), QStringLiteral("stop"));
    QVERIFY(!action->isEnabled());
    QVERIFY(raffle.timer("unlockTimer")->isActive());
    QCOMPARE(raffle.timer("unlockTimer")->interval(), 3000);
    QTest::mouseClick(action, Qt::LeftButton);
    QCOMPARE(action->text(), QStringLiteral("stop"));

    // After unlock the button is enabled and the timer stopped, and the same click stops the roll,
    // turning the text to ok.
    raffle.unlock();
    QVERIFY(action->isEnabled());
    QVERIFY(!raffle.timer("unlockTimer")->isActive());
    QTest::mouseClick(action, Qt::LeftButton);
    QCOMPARE(action->text(), QStringLiteral("ok"));
}

void tst_CLotterying::codesStayInRange()
{
    const int draws = 150;
    QHash<QString, QString> candidates;
    for (int i = 0; i < draws; ++i)
        candidates.insert(QStringLiteral("s%1").arg(i), QStringLiteral("name %1").arg(i));
    SendRecorder sends;
    {
        // 150 candidates and 150 winners. Each confirmation is followed by unlock() so the next
        // stop is enabled, and the last confirmation hides the window.
        Raffle raffle(draws, candidates);
        for (int i = 0; i < draws; ++i) {
            raffle.drawAndConfirm();
            raffle.unlock();
        }
        QVERIFY(raffle.window.isHidden());
    }
    const QList<SendRecorder::Send> wins = sends.named(QStringLiteral("win_lottery"));
    QCOMPARE(wins.size(), draws);
    QSet<QString> winners;
    for (int i = 0; i < wins.size(); ++i) {
        const QJsonObject win = payloadOf(wins.at(i));
        // Each code read as an integer must lie in 1000..9998, and remainNum counts down from 149
        // to 0 in announcement order.
        const int code = win.value(QStringLiteral("lotteryCode")).toString().toInt();
        QVERIFY2(code >= 1000 && code <= 9998, qPrintable(win.value(QStringLiteral("lotteryCode")).toString()));
        QCOMPARE(win.value(QStringLiteral("remainNum")).toString(), QString::number(draws - 1 - i));
        winners << win.value(QStringLiteral("viewerId")).toString();
    }
    // Each confirmed winner left the draw.
    QCOMPARE(winners.size(), draws);
}

void tst_CLotterying::reportReplies_data()
{
    // Each row gives the service's scripted reply, a count passed to scanTicks when the reply is
    // held (0 for none), and whether the window should accept the report.
    QTest::addColumn<QByteArray>("scripted");
    QTest::addColumn<int>("scanTicks");
    QTest::addColumn<bool>("accepted");

    // Only an exact, upper-case OK counts, and it is accepted even when surrounded by other text.
    // A 500 status rejects it, and a held reply followed by 11 scan ticks stands for no answer
    // within 10 s.
    QTest::newRow("OK") << QByteArray(R"({"text": "OK"})") << 0 << true;
    QTest::newRow("OK inside other text") << QByteArray(R"({"text": "<result>OK</result>"})") << 0 << true;
    QTest::newRow("lower case ok") << QByteArray(R"({"text": "ok"})") << 0 << false;
    QTest::newRow("another text") << QByteArray(R"({"text": "refused"})") << 0 << false;
    QTest::newRow("server error saying OK") << QByteArray(R"({"text": "OK", "status": 500})") << 0 << false;
    QTest::newRow("no answer within 10 s") << QByteArray(R"({"hold": true})") << 11 << false;
}

void tst_CLotterying::reportReplies()
{
    QFETCH(QByteArray, scripted);
    QFETCH(int, scanTicks);
    QFETCH(bool, accepted);

    m_service.post(QStringLiteral("/_test/lottery/report/next-reply"), scripted);
    Raffle raffle(2, {{QStringLiteral("s1"), QStringLiteral("Ann")}, {QStringLiteral("s2"), QStringLiteral("Bo")},
                      {QStringLiteral("s3"), QStringLiteral("Cy")}});
    QSignalSpy handed(&raffle.window, &CLotterying::raffledName);
    raffle.drawAndConfirm();
    QVERIFY(waitForReports(1));
    // The test waits until the service actually holds the reply before advancing the scan, so the
    // count runs against a pending report.
    if (scanTicks > 0) {
        QTRY_COMPARE(heldReports(), 1);
        ::scanTicks(scanTicks);
    }

    // When accepted, the first of two winners is handed over and the window stays open for the
    // second. When rejected, the window shows the network message, hides, and hands nothing over.
    if (accepted) {
        QTRY_COMPARE(handed.count(), 1);
        QVERIFY(raffle.window.isVisible());
        QVERIFY(m_boxes.isEmpty());
        return;
    }
    QTRY_COMPARE(m_boxes, QStringList{kNetworkMessage});
    QVERIFY(raffle.window.isHidden());
    QCOMPARE(handed.count(), 0);
}

void tst_CLotterying::everyReportValueIsEncoded_data()
{
    QTest::addColumn<QString>("lotteryId");
    QTest::addColumn<QString>("liveId");
    QTest::addColumn<QString>("viewerId");
    QTest::addColumn<QString>("name");
    // The raw query with %CODE% for the lottery code; empty: not compared.
    QTest::addColumn<QString>("rawQuery");

    // Unreserved characters stay literal, while a space and non-ASCII text become percent-encoded
    // UTF-8. The third row compares only the decoded fields, which must come back intact, so no
    // value spills into another key.
    QTest::newRow("ordinary values keep their bytes")
        << "20240102030405006" << kLiveId << "student01" << "Ann-B_c.d~e"
        << "id=20240102030405006&liveid=live-lottery-room&lotteryindex=1&lotterycode=%CODE%"
           "&viewername=Ann-B_c.d~e&viewerid=student01";
    QTest::newRow("blanks and Chinese")
        << "L1" << kLiveId << "s1" << u8"王 小明"
        << "id=L1&liveid=live-lottery-room&lotteryindex=1&lotterycode=%CODE%"
           "&viewername=%E7%8E%8B%20%E5%B0%8F%E6%98%8E&viewerid=s1";
    QTest::newRow("delimiters in every value")
        << "L&x=1#a" << "live&y=2#b" << "s33&viewerid=evil#top" << u8"<b>Tom</b> & \"Jo\" #1 王 + %41" << "";
}

void tst_CLotterying::everyReportValueIsEncoded()
{
    QFETCH(QString, lotteryId);
    QFETCH(QString, liveId);
    QFETCH(QString, viewerId);
    QFETCH(QString, name);
    QFETCH(QString, rawQuery);

    // The live id changes only for this row and is set back after the window's block, so later
    // tests still report kLiveId.
    CRoomInfo::instance()->setLiveId(liveId);
    SendRecorder sends;
    {
        Raffle raffle(1, {{viewerId, name}}, lotteryId);
        raffle.drawAndConfirm();
        QVERIFY(waitForReports(1));
    }
    CRoomInfo::instance()->setLiveId(kLiveId);

    // The code comes from the announcement, because the report must carry the same code, and it
    // replaces %CODE% in the expected query.
    const QString code = payloadOf(sends.named(QStringLiteral("win_lottery")).at(0))
                             .value(QStringLiteral("lotteryCode")).toString();
    const QJsonObject report = reports().at(0).toObject();
    QCOMPARE(report.value(QStringLiteral("fields")).toObject(),
             (QJsonObject{{"id", lotteryId}, {"liveid", liveId}, {"lotteryindex", "1"}, {"lotterycode", code},
                          {"viewername", name}, {"viewerid", viewerId}}));
    if (!rawQuery.isEmpty())
        QCOMPARE(report.value(QStringLiteral("query")).toString(), QString(rawQuery).replace("%CODE%", code));
}

void tst_CLotterying::lateRepliesHandOverTheirOwnWinners()
{
    // Two held replies are queued, one for each report.
    for (int i = 0; i < 2; ++i)
        m_service.post(QStringLiteral("/_test/lottery/report/next-reply"), R"({"hold": true})");
    SendRecorder sends;
    Raffle raffle(2, {{QStringLiteral("s1"), QStringLiteral("Ann")}, {QStringLiteral("s2"), QStringLiteral("Bo")}});
    QSignalSpy handed(&raffle.window, &CLotterying::raffledName);
    raffle.drawAndConfirm();
    QVERIFY(waitForReports(1));
    // unlock() lets the second stop through, and confirming the second of two winners hides the
    // window while both reports are still held.
    raffle.unlock();
    raffle.drawAndConfirm();
    QVERIFY(raffle.window.isHidden());
    QTRY_COMPARE(heldReports(), 2);

    // The second report is answered first.
    m_service.post(QStringLiteral("/_test/lottery/report/release"), R"({"order": [1]})");
    QTRY_COMPARE(handed.count(), 1);
    m_service.post(QStringLiteral("/_test/lottery/report/release"), R"({"order": [0]})");
    QTRY_COMPARE(handed.count(), 2);

    const QList<SendRecorder::Send> wins = sends.named(QStringLiteral("win_lottery"));
    QCOMPARE(wins.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject announced = payloadOf(wins.at(1 - i));
        const auto record = handed.at(i).at(0).value<SWinLotteryData>();
        QCOMPARE(record.viewerId, announced.value(QStringLiteral("viewerId")).toString());
        QCOMPARE(record.viewerName, announced.value(QStringLiteral("viewerName")).toString());
        QCOMPARE(record.lotteryCode, announced.value(QStringLiteral("lotteryCode")).toString());
        QCOMPARE(QString::number(record.remainNum), announced.value(QStringLiteral("remainNum")).toString());
    }
}

void tst_CLotterying::channelLostBeforeConfirmation()
{
    SendRecorder sends;
    Raffle raffle(1, {{QStringLiteral("s1"), QStringLiteral("Ann")}, {QStringLiteral("s2"), QStringLiteral("Bo")}});
    QSignalSpy handed(&raffle.window, &CLotterying::raffledName);
    raffle.tick();
    raffle.press(QStringLiteral("stop"));
    // The channel drops between stop and ok, so ok shows the network message and hides the window
    // without announcing or reporting. Reconnecting afterwards does not resume anything.
    emit VelaRunoMessage::instance()->sigSocketIODisconnected();
    raffle.press(QStringLiteral("ok"));
    emit VelaRunoMessage::instance()->sigSocketIOConnected();

    QCOMPARE(m_boxes, QStringList{kNetworkMessage});
    QVERIFY(raffle.window.isHidden());
    QVERIFY(sends.sends().isEmpty());
    // Waits 200 ms so a stray report would have time to reach the service before the count is
    // read.
    QTest::qWait(200);
    QCOMPARE(reports().size(), 0);
    QCOMPARE(handed.count(), 0);
}

QTEST_MAIN(tst_CLotterying)
#include "tst_CLotterying.moc"
