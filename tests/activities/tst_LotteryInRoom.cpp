// Label: web
#include "CLotteryWidget.h"

#include "CBroadcastEngine.h"
#include "CLotterying.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivDialog.h"
#include "KivMessageBox.h"
#include "LocalService.h"
#include "RaffleWatch.h"
#include "RoomSession.h"
#include "TestDataDir.h"
#include "VelaRunoMessage.h"
#include "WebTestCase.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Drives the lottery panel end to end against the local service's lottery room, signed in as
// presenter teacher03. Before each test the room is reset, the service's report state and request
// log are cleared, message-box texts are collected into m_boxes, and the random seed is fixed.
// Tests find the candidate and winner tables by column count and buttons by their text, and draw
// winners through drawAll inside whenRaffleShows. They then compare what the room was sent, the
// report requests the service logged, and the tables. The last test hosts the panel in a dialog
// and runs the raffle inside the dialog's modal loop.
const QString kRoom = QStringLiteral("lottery-room");
// A candidate name with markup, quotes, an ampersand and non-ASCII text; the tests expect it back
// unchanged in tool tips, room payloads and reports.
const QString kMarkupName = QString::fromUtf8("<b>Tom</b> & \"Jo\" #1 王小明");
// A viewer id with characters that are special in URLs; among the candidates it sorts before
// student31.
const QString kAmpersandId = QStringLiteral("s33&x=1#top");
const QString kNetworkMessage = QStringLiteral("network is disconnect, please check it, lottery is finished");

// Returns the first table with that many columns, or null; the candidate table has one column and
// the winner table three.
QTableWidget *table(const QWidget &panel, int columns)
{
    for (QTableWidget *t : panel.findChildren<QTableWidget *>()) {
        if (t->columnCount() == columns)
            return t;
    }
    return nullptr;
}

QPushButton *button(const QWidget &window, const QString &text)
{
    // Matches the full button text exactly and returns null when no button has it.
    for (QPushButton *b : window.findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// The candidates as the panel shows them: viewer id and the name its tool tip shows.
QList<QPair<QString, QString>> candidates(const QWidget &panel)
{
    QList<QPair<QString, QString>> out;
    QTableWidget *t = table(panel, 1);
    for (int row = 0; row < t->rowCount(); ++row)
        out.append({t->item(row, 0)->data(1001).toString(), shownToolTip(t->cellWidget(row, 0)->toolTip())});
    return out;
}

void check(QWidget &panel, const QStringList &ids)
{
    QTableWidget *t = table(panel, 1);
    for (int row = 0; row < t->rowCount(); ++row) {
        // Ids not in the table are ignored; each matching row's cell widget is taken as a check
        // box and ticked.
        if (ids.contains(t->item(row, 0)->data(1001).toString()))
            qobject_cast<QCheckBox *>(t->cellWidget(row, 0))->setChecked(true);
    }
}

// Draws and confirms each winner the way a presenter does, the unlock
// after each confirmation driven through its timer.
void drawAll(CLotterying &raffle, int winners)
{
    for (int i = 0; i < winners; ++i) {
        // Fires the raffle's timeout before pressing stop, then confirms the winner with ok.
        QMetaObject::invokeMethod(&raffle, "timeout");
        button(raffle, QStringLiteral("stop"))->click();
        button(raffle, QStringLiteral("ok"))->click();
        // The unlock timer is fired only between winners; after the last confirmation nothing more
        // is driven.
        if (i + 1 < winners)
            QMetaObject::invokeMethod(raffle.findChild<QTimer *>(QStringLiteral("unlockTimer")), "timeout");
    }
}

} // namespace

// A lottery end to end: the real page in a real web view signed in to the
// local service's lottery room as its presenter, the room's people as the
// candidates, and the winner reports on the service's room API.
class tst_LotteryInRoom : public WebTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void candidatesComeFromTheRoom();
    void lotteryEndToEnd();
    void repliesInReverseOrderHandOverEachWinnerOnce();
    void notHostWhileTheRaffleShowsANotice();

private:
    // What this client sent to the room, as {action, payload object}.
    QList<QPair<QString, QJsonObject>> sent(const QStringList &actions) const;
    // Returns the fields of each logged request to /api/lottery/report, in log order.
    QJsonArray reports() const;
    // Waits until the candidate table holds at least the given number of rows.
    bool loaded(const CLotteryWidget &panel, int rows) const;

    TestDataDir m_data;
    LocalService m_service;
    // Message-box texts gathered through answerBoxes, which the tests compare.
    QStringList m_boxes;
};

void tst_LotteryInRoom::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    const QJsonObject reply =
        signInAtService(m_service, kRoom, QStringLiteral("teacher03"), QStringLiteral("lottery"));
    QVERIFY(reply.contains(QStringLiteral("user")));
    QVERIFY(CBroadcastEngine::instance());
    // The sign-in sets the room's live id, which the winner reports carry as liveid.
    QCOMPARE(CRoomInfo::instance()->liveId(), QStringLiteral("live-lottery-room"));

    VelaRunoMessage *hub = VelaRunoMessage::instance();
    QSignalSpy connected(hub, &VelaRunoMessage::sigSocketIOConnected);
    QVERIFY(waitUntil([&] { return connected.size() >= 1; }));
}

void tst_LotteryInRoom::init()
{
    QVERIFY(freshRoom(m_service, kRoom));
    m_service.resetPeople(kRoom);
    // Resets the service's lottery report state and then its request log, so reports() sees only
    // this test's requests.
    m_service.post(QStringLiteral("/_test/lottery/report/reset"), "{}");
    m_service.post(QStringLiteral("/_test/requests/reset"), "{}");
    m_boxes.clear();
    answerBoxes(&m_boxes);
    // Fixes the C library's random seed, so anything drawn with rand repeats from run to run.
    std::srand(5);
}

void tst_LotteryInRoom::cleanupTestCase()
{
    // Clears the KivMessageBox answer function so no answering hook outlives the tests.
    KivMessageBox::setAnswerFunction(nullptr);
}


QList<QPair<QString, QJsonObject>> tst_LotteryInRoom::sent(const QStringList &actions) const
{
    QList<QPair<QString, QJsonObject>> out;
    for (const QJsonValue &v : m_service.sent(kRoom)) {
        const QString action = v.toObject().value(QStringLiteral("action")).toString();
        if (actions.contains(action)) {
            // The payload is stored as a JSON string and is parsed back into an object here.
            const QString payload = v.toObject().value(QStringLiteral("payload")).toString();
            out.append({action, QJsonDocument::fromJson(payload.toUtf8()).object()});
        }
    }
    return out;
}

QJsonArray tst_LotteryInRoom::reports() const
{
    QJsonArray out;
    for (const QJsonValue &v : m_service.get(QStringLiteral("/_test/requests")).array()) {
        if (v.toObject().value(QStringLiteral("path")).toString() == QLatin1String("/api/lottery/report"))
            out.append(v.toObject().value(QStringLiteral("fields")));
    }
    return out;
}

bool tst_LotteryInRoom::loaded(const CLotteryWidget &panel, int rows) const
{
    return waitUntil([&] { return table(panel, 1)->rowCount() >= rows; });
}

void tst_LotteryInRoom::candidatesComeFromTheRoom()
{
    CLotteryWidget panel;
    panel.show();
    QVERIFY(loaded(panel, 3));
    // Students in the room only, in id order; names show as typed.
    QCOMPARE(candidates(panel), (QList<QPair<QString, QString>>{
                                    {kAmpersandId, "Ria"}, {"student31", "Lia"}, {"student32", kMarkupName}}));

    // Opening the panel sends exactly one lottery_list, carrying only a lotteryId that is a
    // 17-character string.
    const auto lists = sent({QStringLiteral("lottery_list")});
    QCOMPARE(lists.size(), 1);
    QCOMPARE(lists.at(0).second.keys(), QStringList{"lotteryId"});
    QCOMPARE(lists.at(0).second.value(QStringLiteral("lotteryId")).toString().size(), 17);
}

void tst_LotteryInRoom::lotteryEndToEnd()
{
    CLotteryWidget panel;
    panel.show();
    QVERIFY(loaded(panel, 3));
    const QString lotteryId = sent({QStringLiteral("lottery_list")}).at(0).second.value("lotteryId").toString();
    check(panel, {kAmpersandId, QStringLiteral("student32")});
    // Two winners are requested through the combo box's text.
    panel.findChild<QComboBox *>()->setCurrentText(QStringLiteral("2"));

    // The callback drives both draws once the raffle appears after beginRaffle.
    whenRaffleShows(&panel, [](CLotterying &raffle) { drawAll(raffle, 2); });
    button(panel, QStringLiteral("beginRaffle"))->click();
    QTableWidget *winners = table(panel, 3);
    QVERIFY(waitUntil([&] { return winners->rowCount() == 2; }));
    // A clean run shows no message box at all.
    QVERIFY(m_boxes.isEmpty());

    // The room heard the start, each winner and the end, in that order.
    const QStringList actions{"lottery_list", "start_lottery", "win_lottery", "stop_lottery"};
    QList<QPair<QString, QJsonObject>> room;
    QVERIFY(waitUntil([&] {
        room = sent(actions);
        // Five messages are expected: one lottery_list, one start, two wins and one stop.
        return room.size() == 5;
    }));
    QCOMPARE(room.at(1), qMakePair(QStringLiteral("start_lottery"), QJsonObject{{"lotteryId", lotteryId}}));
    QCOMPARE(room.at(4), qMakePair(QStringLiteral("stop_lottery"), QJsonObject{{"lotteryId", lotteryId}}));
    const QJsonArray fields = reports();
    QCOMPARE(fields.size(), 2);
    QStringList winnerIds;
    for (int i = 0; i < 2; ++i) {
        const QJsonObject win = room.at(2 + i).second;
        QCOMPARE(room.at(2 + i).first, QStringLiteral("win_lottery"));
        const QString id = win.value(QStringLiteral("viewerId")).toString();
        const QString name = id == kAmpersandId ? QStringLiteral("Ria") : kMarkupName;
        winnerIds << id;
        // remainNum counts down as a string: 1 after the first winner, 0 after the second.
        QCOMPARE(win, (QJsonObject{{"lotteryId", lotteryId}, {"viewerId", id}, {"viewerName", name},
                                  {"lotteryCode", win.value("lotteryCode")}, {"remainNum", QString::number(1 - i)}}));
        // The report names the same winner, exactly as the room does.
        QCOMPARE(fields.at(i).toObject(),
                 (QJsonObject{{"id", lotteryId}, {"liveid", "live-lottery-room"}, {"lotteryindex", QString::number(i + 1)},
                              {"lotterycode", win.value("lotteryCode")}, {"viewername", name}, {"viewerid", id}}));
        QCOMPARE(winners->item(i, 0)->text(), name);
        QCOMPARE(shownToolTip(winners->item(i, 0)->toolTip()), name);
        QCOMPARE(winners->item(i, 1)->text(), win.value(QStringLiteral("lotteryCode")).toString());
    }
    QCOMPARE(QSet<QString>(winnerIds.begin(), winnerIds.end()), (QSet<QString>{kAmpersandId, "student32"}));
    // The winners left the candidates.
    QCOMPARE(candidates(panel), (QList<QPair<QString, QString>>{{"student31", "Lia"}}));

    button(panel, QString::fromUtf8("复制到剪贴板"))->click();
    // The clipboard holds a header row, then one tab-separated row per winner with name, code and
    // time, each row ended by CRLF.
    QString expected = QStringLiteral("win_lottery_user_list\tlotter_code\ttime\r\n");
    for (int i = 0; i < 2; ++i) {
        expected += winners->item(i, 0)->text() + '\t' + winners->item(i, 1)->text() + '\t'
            + winners->item(i, 2)->text() + "\r\n";
    }
    QCOMPARE(QApplication::clipboard()->text(), expected);
}

void tst_LotteryInRoom::repliesInReverseOrderHandOverEachWinnerOnce()
{
    // Two replies are queued that tell the service to hold the next two report requests
    // unanswered.
    for (int i = 0; i < 2; ++i)
        m_service.post(QStringLiteral("/_test/lottery/report/next-reply"), R"({"hold": true})");
    CLotteryWidget panel;
    panel.show();
    QVERIFY(loaded(panel, 3));
    check(panel, {QStringLiteral("student31"), QStringLiteral("student32")});
    panel.findChild<QComboBox *>()->setCurrentText(QStringLiteral("2"));

    whenRaffleShows(&panel, [](CLotterying &raffle) { drawAll(raffle, 2); });
    button(panel, QStringLiteral("beginRaffle"))->click();
    const auto held = [this] {
        return m_service.get(QStringLiteral("/_test/lottery/report")).object().value("held").toArray().size();
    };
    QVERIFY(waitUntil([&] { return held() == 2; }));
    QTableWidget *winners = table(panel, 3);
    // While both reports are held, no winner row has appeared yet.
    QCOMPARE(winners->rowCount(), 0);

    QList<QPair<QString, QJsonObject>> wins;
    QVERIFY(waitUntil([&] {
        wins = sent({QStringLiteral("win_lottery")});
        return wins.size() == 2;
    }));
    // Releases the second held report first, and the table gains exactly one row for it.
    m_service.post(QStringLiteral("/_test/lottery/report/release"), R"({"order": [1]})");
    QVERIFY(waitUntil([&] { return winners->rowCount() == 1; }));
    m_service.post(QStringLiteral("/_test/lottery/report/release"), R"({"order": [0]})");
    QVERIFY(waitUntil([&] { return winners->rowCount() == 2; }));
    for (int row = 0; row < 2; ++row) {
        // Rows follow the order in which the replies arrive: row 0 is the second win sent and row
        // 1 the first, each appearing once.
        const QJsonObject win = wins.at(1 - row).second;
        QCOMPARE(winners->item(row, 0)->text(), win.value(QStringLiteral("viewerName")).toString());
        QCOMPARE(winners->item(row, 1)->text(), win.value(QStringLiteral("lotteryCode")).toString());
    }
}

void tst_LotteryInRoom::notHostWhileTheRaffleShowsANotice()
{
    // The next report gets the plain text refused as its reply.
    m_service.post(QStringLiteral("/_test/lottery/report/next-reply"), R"({"text": "refused"})");
    // Hosted as the right-hand panel hosts it.
    KivDialog host(false);
    auto *panel = new CLotteryWidget(&host);
    host.setTitle(QStringLiteral("lottery"));
    connect(&host, &KivDialog::close, panel, &QWidget::close);
    // KivDialog declares a close signal, so the dialog's widget close is named through QWidget
    // explicitly.
    connect(panel, &CLotteryWidget::closeAllWindow, &host, [&host] { host.QWidget::close(); });
    host.setContentWidget(panel);
    QVERIFY(loaded(*panel, 3));
    check(*panel, {QStringLiteral("student31"), QStringLiteral("student32")});
    panel->findChild<QComboBox *>()->setCurrentText(QStringLiteral("2"));

    // When the network message box comes up, the SWITCHSTREAM notice is raised with the not-host
    // text while that box is open.
    answerBoxes(&m_boxes, [](const QString &text) {
        if (text == kNetworkMessage)
            GEosNotify("SWITCHSTREAM", {QStringLiteral("you are not host")});
    });
    QPointer<CLotterying> raffleSeen;
    whenRaffleShows(panel, [&raffleSeen](CLotterying &raffle) {
        raffleSeen = &raffle;
        drawAll(raffle, 1);
    });
    // host.exec() blocks, so the click is queued to run once the dialog's event loop is running.
    QTimer::singleShot(0, panel, [panel] { button(*panel, QStringLiteral("beginRaffle"))->click(); });
    host.exec();

    // Exactly two boxes appear, in this order: the network message, then the not-host text that
    // ends the lottery.
    QCOMPARE(m_boxes, (QStringList{kNetworkMessage, "you are not host, lottery finished"}));
    QVERIFY(host.isHidden());
    QVERIFY(panel->isHidden());
    QVERIFY(raffleSeen);
    QVERIFY(raffleSeen->isHidden());
    // The QPointer turns null once the hidden raffle window is deleted.
    QVERIFY(waitUntil([&] { return raffleSeen.isNull(); }));
    // The refused report leaves the winner table empty.
    QCOMPARE(table(*panel, 3)->rowCount(), 0);
    QList<QPair<QString, QJsonObject>> room;
    QVERIFY(waitUntil([&] {
        room = sent({QStringLiteral("start_lottery"), QStringLiteral("win_lottery"), QStringLiteral("stop_lottery")});
        return room.size() == 3;
    }));
    // The room still hears the start and the win, and stop_lottery comes last.
    QCOMPARE(room.last().first, QStringLiteral("stop_lottery"));

    // The run goes on: a new panel gets the room's candidates.
    m_boxes.clear();
    CLotteryWidget next;
    // The panel is never shown, yet it loads the three candidates without any message box.
    QVERIFY(loaded(next, 3));
    QVERIFY(m_boxes.isEmpty());
}

QTEST_MAIN(tst_LotteryInRoom)
#include "tst_LotteryInRoom.moc"
