// Label: widget
#include "CLotteryWidget.h"

#include "CLotterying.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "RaffleWatch.h"
#include "SendRecorder.h"
#include "VelaRunoMessage.h"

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
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// The exact network label text, three leading spaces included, shown when the list times out or
// the channel is down.
const QString kListMessage = QStringLiteral("   network is disconnect, please check it, lottery is finished");

using Rows = QList<QPair<QString, QString>>;

// Reads lotteryId from a recorded send's JSON payload; a payload that is not a JSON object gives
// an empty string.
QString lotteryIdOf(const SendRecorder::Send &send)
{
    return QJsonDocument::fromJson(send.payload.toUtf8()).object().value(QStringLiteral("lotteryId")).toString();
}

QJsonObject user(const QString &id, const QString &name, const QString &role = QStringLiteral("student"))
{
    // role defaults to student, the only role that becomes a candidate row.
    return {{"id", id}, {"name", name}, {"role", role}};
}

QString replyText(const QString &lotteryId, const QJsonArray &users)
{
    // The compact JSON the panel takes as a list reply: lotteryId plus userList.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"lotteryId", lotteryId}, {"userList", users}}).toJson(QJsonDocument::Compact));
}

// Clicking Yes is how these tests close the raffle from inside its modal run.
void endRaffle(CLotterying &raffle)
{
    for (QPushButton *b : raffle.findChildren<QPushButton *>()) {
        if (b->text() == QLatin1String("Yes"))
            b->click();
    }
}

// The panel with ways to reach its parts and feed it.
struct Panel
{
    // sends is declared before widget, so the recorder already exists when the widget sends its
    // first lottery_list; listId takes the last such request's id and stays empty if none was
    // sent.
    Panel()
    {
        widget.show();
        const QList<SendRecorder::Send> lists = sends.named(QStringLiteral("lottery_list"));
        if (!lists.isEmpty())
            listId = lotteryIdOf(lists.last());
    }

    // Tables are told apart only by column count, 1 for candidates and 3 for winners; the first
    // match wins, null if none.
    QTableWidget *table(int columns) const
    {
        for (QTableWidget *t : widget.findChildren<QTableWidget *>()) {
            if (t->columnCount() == columns)
                return t;
        }
        return nullptr;
    }
    QTableWidget *candidates() const { return table(1); }
    QTableWidget *winners() const { return table(3); }
    // Both message labels share the object name errorInfo; left-aligned is the network message,
    // right-aligned the notice.
    QLabel *label(Qt::Alignment side) const
    {
        for (QLabel *l : widget.findChildren<QLabel *>(QStringLiteral("errorInfo"))) {
            if (l->alignment() & side)
                return l;
        }
        return nullptr;
    }
    QLabel *networkLabel() const { return label(Qt::AlignLeft); }
    QLabel *noticeLabel() const { return label(Qt::AlignRight); }
    QPushButton *button(const QString &text) const
    {
        for (QPushButton *b : widget.findChildren<QPushButton *>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    // A text that matches no button marks the test failed and returns from press.
    void press(const QString &text)
    {
        QPushButton *b = button(text);
        QVERIFY2(b, qPrintable(text));
        b->click();
    }
    QCheckBox *box(int row) const { return qobject_cast<QCheckBox *>(candidates()->cellWidget(row, 0)); }
    // Viewer ids are read from item data role 1001 of column 0, not from visible text.
    QString viewerId(int row) const { return candidates()->item(row, 0)->data(1001).toString(); }
    Rows rows() const
    {
        Rows out;
        for (int row = 0; row < candidates()->rowCount(); ++row)
            out.append({viewerId(row), shownToolTip(box(row)->toolTip())});
        return out;
    }
    QStringList winnerNames() const
    {
        QStringList out;
        for (int row = 0; row < winners()->rowCount(); ++row)
            out << winners()->item(row, 0)->text();
        return out;
    }
    // Emits the hub's list signal with the current listId, as a server reply would arrive.
    void reply(const QJsonArray &users) { emit VelaRunoMessage::instance()->sigSocketIO_LotteryList(replyText(listId, users)); }
    void load(const Rows &students)
    {
        QJsonArray users;
        for (const auto &s : students)
            users.append(user(s.first, s.second));
        reply(users);
    }
    // Setting the text selects the matching item of the panel's only combo box.
    void setWinnerCount(int n) { widget.findChild<QComboBox *>()->setCurrentText(QString::number(n)); }
    void checkRows(const QList<int> &rows)
    {
        for (int row : rows)
            box(row)->setChecked(true);
    }
    void addWinner(const QString &id, const QString &name, const QString &code = QStringLiteral("1234"),
                   const QString &time = QStringLiteral("10:11:12"))
    {
        const SWinLotteryData record{id, name, code, time, 0};
        // invokeMethod reaches winLottery only as a slot or invokable; Q_ARG needs the type
        // registered, which initTestCase does.
        QVERIFY(QMetaObject::invokeMethod(&widget, "winLottery", Q_ARG(SWinLotteryData, record)));
    }
    void listTimeout()
    {
        // Invoking the timer's timeout signal runs the panel's time-out handling without waiting
        // for the interval.
        QVERIFY(QMetaObject::invokeMethod(widget.findChild<QTimer *>(QStringLiteral("listTimer")), "timeout"));
    }

    // Declared before widget, so it also outlives it.
    SendRecorder sends;
    CLotteryWidget widget;
    QString listId;
};

} // namespace

// The lottery panel fed by hub signals that the test emits; what it sends
// is read through the send observer.
class tst_CLotteryWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void construction();
    void listReply_data();
    void listReply();
    void secondReplyAddsItsRowsAgain();
    void noReplyShowsTheConnectionMessage();
    void checkButtons();
    void winnerCount_data();
    void winnerCount();
    void clearWinnersQuestion_data();
    void clearWinnersQuestion();
    void copy_data();
    void copy();
    void freshRemovesTheCandidates();
    void winnerLeavesTheCandidates_data();
    void winnerLeavesTheCandidates();
    void channelDownAtStart();
    void lostWhileTheQuestionIsOpen_data();
    void lostWhileTheQuestionIsOpen();
    void channelLostBeforeAConfirmation();
    void notHostEndsTheRaffleAtOnce();

private:
    // The texts of the message boxes shown, in order.
    QStringList m_boxes;
};

void tst_CLotteryWidget::initTestCase()
{
    QVERIFY(VelaRunoMessage::instance());
    // Registered under its own name so Q_ARG(SWinLotteryData, …) in addWinner resolves.
    qRegisterMetaType<SWinLotteryData>("SWinLotteryData");
    // No report may leave for a real server.
    qputenv("VELALIVE_API_SERVER", "http://127.0.0.1:9");
}

void tst_CLotteryWidget::init()
{
    m_boxes.clear();
    answerBoxes(&m_boxes);
    // Every test starts with the socket connected, since earlier tests may have emitted
    // disconnected.
    emit VelaRunoMessage::instance()->sigSocketIOConnected();
    // A fixed seed makes any std::rand-based draw repeat the same way in every run.
    std::srand(11);
}

void tst_CLotteryWidget::cleanupTestCase()
{
    // The answer function is class-wide state; it is reset so it does not outlive the captured
    // m_boxes.
    KivMessageBox::setAnswerFunction(nullptr);
}


void tst_CLotteryWidget::construction()
{
    Panel panel;
    // Building the panel sends exactly one request, lottery_list.
    QCOMPARE(panel.sends.actions(), QStringList{QStringLiteral("lottery_list")});
    // The id must parse as yyyyMMddhhmmsszzz and be exactly its 17 characters.
    QVERIFY(QDateTime::fromString(panel.listId, QStringLiteral("yyyyMMddhhmmsszzz")).isValid());
    QCOMPARE(panel.listId.size(), 17);
    // listTimer runs from construction, waiting for the reply.
    QVERIFY(panel.widget.findChild<QTimer *>(QStringLiteral("listTimer"))->isActive());
    QCOMPARE(panel.widget.size(), QSize(596, 344));
    QComboBox *count = panel.widget.findChild<QComboBox *>();
    // Winner counts 1 to 10, with 1 selected.
    QCOMPARE(count->count(), 10);
    QCOMPARE(count->itemText(0), QStringLiteral("1"));
    QCOMPARE(count->itemText(9), QStringLiteral("10"));
    QCOMPARE(count->currentText(), QStringLiteral("1"));
    // Before any time-out the network label is hidden and the notice label shown.
    QVERIFY(panel.networkLabel()->isHidden());
    QVERIFY(panel.noticeLabel()->isVisible());
    QCOMPARE(panel.winners()->horizontalHeaderItem(1)->text(), QStringLiteral("lotter_code"));
}

void tst_CLotteryWidget::listReply_data()
{
    QTest::addColumn<QString>("reply"); // %ID% stands for the panel's lottery id
    QTest::addColumn<Rows>("rows");

    const auto reply = [](const QString &id, const QJsonArray &users) { return replyText(id, users); };
    // Rows come in id order, s1 before s2, and the teacher is left out.
    QTest::newRow("own id, in id order")
        << reply("%ID%", {user("s2", "Bo"), user("s1", "Ann"), user("t1", "Teacher", "teacher")})
        << Rows{{"s1", "Ann"}, {"s2", "Bo"}};
    // A reply for another id adds no rows.
    QTest::newRow("another id") << reply("20200101000000000", {user("s1", "Ann")}) << Rows{};
    // Truncated JSON adds nothing, yet still stops the timer.
    QTest::newRow("not JSON") << QStringLiteral("{\"lotteryId\": \"%ID%\", \"userList\": [") << Rows{};
    // The role must equal student exactly: Student and students are left out.
    QTest::newRow("only the exact role student")
        << reply("%ID%", {user("s1", "Ann", "Student"), user("s2", "Bo", "students"), user("s3", "Cy")})
        << Rows{{"s3", "Cy"}};
    // Within one reply a repeated id gives one row with the last name.
    QTest::newRow("a repeated id keeps the last name")
        << reply("%ID%", {user("s1", "Ann"), user("s1", "Anna")}) << Rows{{"s1", "Anna"}};
    // Ids and names pass through unescaped: markup, ampersands, quotes, # and non-ASCII text reach
    // the tool tip as typed.
    QTest::newRow("names as typed")
        << reply("%ID%", {user("a&b#c", u8"<b>Tom</b> & \"Jo\" #1 王小明")})
        << Rows{{"a&b#c", u8"<b>Tom</b> & \"Jo\" #1 王小明"}};
}

void tst_CLotteryWidget::listReply()
{
    QFETCH(QString, reply);
    QFETCH(Rows, rows);

    Panel panel;
    // A time-out first, so the reply can be seen hiding the network label again.
    panel.listTimeout();
    QVERIFY(panel.networkLabel()->isVisible());
    emit VelaRunoMessage::instance()->sigSocketIO_LotteryList(QString(reply).replace("%ID%", panel.listId));

    // Any reply stops the wait.
    QVERIFY(!panel.widget.findChild<QTimer *>(QStringLiteral("listTimer"))->isActive());
    QVERIFY(panel.networkLabel()->isHidden());
    QCOMPARE(panel.rows(), rows);
    for (int row = 0; row < rows.size(); ++row) {
        QCheckBox *box = panel.box(row);
        QVERIFY(!box->isChecked());
        // Each box is 200 x 26 in a row 26 px high.
        QCOMPARE(box->size(), QSize(200, 26));
        QCOMPARE(panel.candidates()->rowHeight(row), 26);
        // Backgrounds alternate, one colour for even rows and another for odd, starting at row 0.
        const QColor background = row % 2 == 0 ? QColor(230, 245, 250) : QColor(251, 251, 251);
        QCOMPARE(panel.candidates()->item(row, 0)->background().color(), background);
        // The name cut to 190 px; a check box text shows "&" only when doubled.
        const QString cut = panel.widget.fontMetrics().elidedText(rows.at(row).second, Qt::ElideRight, 190);
        // Example: "a & b" shows as "a && b" in the box text, since a single & in a button text
        // marks a shortcut.
        QCOMPARE(box->text(), QString(cut).replace("&", "&&"));
    }
}

void tst_CLotteryWidget::secondReplyAddsItsRowsAgain()
{
    Panel panel;
    panel.load({{"s1", "Ann"}, {"s2", "Bo"}});
    panel.box(1)->setChecked(true);
    panel.load({{"s1", "Ann"}, {"s3", "Cy"}});
    // A second reply does not replace the rows: its own come first in id order and the earlier
    // ones follow, so s1 appears twice.
    QCOMPARE(panel.rows(), (Rows{{"s1", "Ann"}, {"s3", "Cy"}, {"s1", "Ann"}, {"s2", "Bo"}}));
    // The old Bo row, now at index 3, keeps its check.
    QVERIFY(panel.box(3)->isChecked());
}

void tst_CLotteryWidget::noReplyShowsTheConnectionMessage()
{
    Panel panel;
    QTimer *timer = panel.widget.findChild<QTimer *>(QStringLiteral("listTimer"));
    // The list wait is 5000 ms.
    QCOMPARE(timer->interval(), 5000);
    // Copy makes the notice label visible, so the time-out can be seen hiding it.
    panel.press(QStringLiteral("复制到剪贴板"));
    QVERIFY(panel.noticeLabel()->isVisible());

    panel.listTimeout();
    QVERIFY(panel.noticeLabel()->isHidden());
    QVERIFY(panel.networkLabel()->isVisible());
    QCOMPARE(panel.networkLabel()->text(), kListMessage);
    // A second time-out shows the same text rather than adding to it, and the timer keeps running
    // for a late reply.
    panel.listTimeout();
    QCOMPARE(panel.networkLabel()->text(), kListMessage);
    QVERIFY(timer->isActive());

    // A reply hides the label, clears its text and stops the timer.
    panel.load({{"s1", "Ann"}});
    QVERIFY(panel.networkLabel()->isHidden());
    QVERIFY(panel.networkLabel()->text().isEmpty());
    QVERIFY(!timer->isActive());
}

void tst_CLotteryWidget::checkButtons()
{
    Panel panel;
    panel.load({{"s1", "Ann"}, {"s2", "Bo"}, {"s3", "Cy"}});
    panel.box(1)->setChecked(true);
    // reverse check flips every box; all check then checks them all.
    panel.press(QStringLiteral("reverse check"));
    QCOMPARE((QList<bool>{panel.box(0)->isChecked(), panel.box(1)->isChecked(), panel.box(2)->isChecked()}),
             (QList<bool>{true, false, true}));
    panel.press(QStringLiteral("all check"));
    QCOMPARE((QList<bool>{panel.box(0)->isChecked(), panel.box(1)->isChecked(), panel.box(2)->isChecked()}),
             (QList<bool>{true, true, true}));
}

void tst_CLotteryWidget::winnerCount_data()
{
    // Columns: students loaded, rows checked, winner count chosen, and whether the raffle must
    // start.
    QTest::addColumn<Rows>("students");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<int>("winners");
    QTest::addColumn<bool>("starts");

    const Rows three{{"s1", "Ann"}, {"s2", "Bo"}, {"s3", "Cy"}};
    QTest::newRow("three of three") << three << QList<int>{0, 1, 2} << 3 << true;
    // Three winners from two checked rows is refused.
    QTest::newRow("three of two") << three << QList<int>{0, 2} << 3 << false;
    QTest::newRow("one of one") << three << QList<int>{1} << 1 << true;
    // With nothing checked even one winner is refused.
    QTest::newRow("none checked") << three << QList<int>{} << 1 << false;
    // Two rows of one viewer count once.
    QTest::newRow("two rows, one id") << Rows{{"s1", "Ann"}, {"s1", "Ann"}} << QList<int>{0, 1} << 2 << false;
}

void tst_CLotteryWidget::winnerCount()
{
    QFETCH(Rows, students);
    QFETCH(QList<int>, checked);
    QFETCH(int, winners);
    QFETCH(bool, starts);

    Panel panel;
    // One reply per row, so that a repeated id makes two rows.
    for (const auto &student : students)
        panel.load({student});
    panel.checkRows(checked);
    panel.setWinnerCount(winners);
    // Clearing drops the construction-time lottery_list so only the raffle's sends are compared.
    panel.sends.clear();

    // rolled gathers every name the raffle label shows over 40 ticks, run from inside the modal
    // raffle.
    QSet<QString> rolled;
    whenRaffleShows(&panel.widget, [&rolled](CLotterying &raffle) {
        for (int i = 0; i < 40; ++i) {
            QMetaObject::invokeMethod(&raffle, "timeout");
            rolled << raffle.findChild<QLabel *>(QStringLiteral("nameLabel"))->text();
        }
        endRaffle(raffle);
    });
    // The raffle runs modally inside this press, so the checks below come after it has closed.
    panel.press(QStringLiteral("beginRaffle"));

    if (!starts) {
        QVERIFY(panel.sends.sends().isEmpty());
        QVERIFY(panel.noticeLabel()->isVisible());
        QCOMPARE(panel.noticeLabel()->text(), QStringLiteral("win lottery num more than lottery num"));
        QVERIFY(panel.networkLabel()->isHidden());
        QVERIFY(!shownRaffle());
        return;
    }
    // A started raffle sends start_lottery then stop_lottery, each carrying only the current
    // lotteryId.
    QCOMPARE(panel.sends.actions(), (QStringList{"start_lottery", "stop_lottery"}));
    for (const SendRecorder::Send &send : panel.sends.sends())
        QCOMPARE(send.payload, QStringLiteral("{\"lotteryId\":\"%1\"}").arg(panel.listId));
    // The raffle drew among exactly the checked candidates.
    QSet<QString> names;
    for (int row : checked)
        names << students.at(row).second;
    // With one candidate the expected set also holds a name of two spaces, which the label is
    // expected to show at some tick.
    if (names.size() == 1)
        names << QStringLiteral("  ");
    QCOMPARE(rolled, names);
    QVERIFY(panel.noticeLabel()->text().isEmpty());

    // The lottery's id is spent: a late list reply for it adds nothing.
    const int rows = panel.candidates()->rowCount();
    // Same listId as the finished lottery, so the reply is ignored.
    panel.load({{"s9", "Zed"}});
    QCOMPARE(panel.candidates()->rowCount(), rows);
    // fresh asks for a new list under a new id.
    panel.press(QStringLiteral("fresh"));
    const QString next = lotteryIdOf(panel.sends.named(QStringLiteral("lottery_list")).last());
    QVERIFY(next != panel.listId);
}

void tst_CLotteryWidget::clearWinnersQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Cancel keeps the winners") << int(KivMessageBox::Cancel);
    QTest::newRow("Ok clears them and starts") << int(KivMessageBox::Ok);
}

void tst_CLotteryWidget::clearWinnersQuestion()
{
    QFETCH(int, answer);

    Panel panel;
    panel.load({{"s1", "Ann"}, {"s2", "Bo"}});
    panel.checkRows({0, 1});
    // A winner already listed makes Begin ask first whether to clear the record.
    panel.addWinner(QStringLiteral("s0"), QStringLiteral("Old"));
    panel.sends.clear();
    QStringList question;
    // This answer function replaces init's, so these boxes are not added to m_boxes.
    KivMessageBox::setAnswerFunction([&](KivMessageBox &box) {
        question << box.findChild<QLabel *>(QStringLiteral("textLabel"))->text()
                 << box.findChild<QLabel *>(QStringLiteral("detailLabel"))->text();
        return answer;
    });
    bool raffleShown = false;
    whenRaffleShows(&panel.widget, [&raffleShown](CLotterying &raffle) {
        raffleShown = true;
        endRaffle(raffle);
    });
    panel.press(QStringLiteral("beginRaffle"));

    // The question's main and detail texts, read from its labels before answering.
    QCOMPARE(question, (QStringList{"  please save lottery recorde", "will clear last recorde"}));
    if (answer == KivMessageBox::Cancel) {
        QCOMPARE(panel.winnerNames(), QStringList{"Old"});
        QVERIFY(panel.sends.sends().isEmpty());
        QVERIFY(!raffleShown);
        return;
    }
    QVERIFY(panel.winnerNames().isEmpty());
    QCOMPARE(panel.sends.actions(), (QStringList{"start_lottery", "stop_lottery"}));
    QVERIFY(raffleShown);
}

void tst_CLotteryWidget::copy_data()
{
    QTest::addColumn<Rows>("winners");
    QTest::addColumn<QString>("copied");

    // Copy text has a tab-separated header and one CRLF-ended line per winner: name, code, time.
    QTest::newRow("no winners") << Rows{} << "win_lottery_user_list\tlotter_code\ttime\r\n";
    // Names go to the clipboard as typed; addWinner's default code and time fill the other
    // columns.
    QTest::newRow("two winners") << Rows{{"s1", u8"<b>Ann</b> 王"}, {"s2", "Bo"}}
                                 << QString::fromUtf8("win_lottery_user_list\tlotter_code\ttime\r\n"
                                                      "<b>Ann</b> 王\t1234\t10:11:12\r\n"
                                                      "Bo\t1234\t10:11:12\r\n");
}

void tst_CLotteryWidget::copy()
{
    QFETCH(Rows, winners);
    QFETCH(QString, copied);

    Panel panel;
    for (const auto &w : winners)
        panel.addWinner(w.first, w.second);
    // Cleared first so the check sees this copy, not earlier clipboard text.
    QApplication::clipboard()->clear();
    panel.press(QStringLiteral("复制到剪贴板"));
    QCOMPARE(QApplication::clipboard()->text(), copied);
    QCOMPARE(panel.noticeLabel()->text(), QStringLiteral("copy success"));
    QVERIFY(panel.noticeLabel()->isVisible());
    for (int row = 0; row < winners.size(); ++row) {
        QTableWidgetItem *item = panel.winners()->item(row, 0);
        // The tool tip, read as plain text, is the name as typed; cells are centred.
        QCOMPARE(shownToolTip(item->toolTip()), winners.at(row).second);
        QCOMPARE(item->textAlignment(), int(Qt::AlignCenter));
    }
}

void tst_CLotteryWidget::freshRemovesTheCandidates()
{
    Panel panel;
    panel.load({{"s1", "Ann"}, {"s2", "Bo"}});
    panel.sends.clear();
    panel.press(QStringLiteral("fresh"));
    QCOMPARE(panel.candidates()->rowCount(), 0);
    QCOMPARE(panel.sends.actions(), QStringList{QStringLiteral("lottery_list")});
    // The new request's id differs from the one sent at construction.
    const QString fresh = lotteryIdOf(panel.sends.sends().at(0));
    QVERIFY(fresh != panel.listId);
    QVERIFY(panel.widget.findChild<QTimer *>(QStringLiteral("listTimer"))->isActive());

    // Replies for the old request are ignored, the new one is taken.
    panel.load({{"s1", "Ann"}});
    // listId is still the old id here, so this reply is ignored.
    QCOMPARE(panel.candidates()->rowCount(), 0);
    // Switching listId makes load answer the fresh request.
    panel.listId = fresh;
    panel.load({{"s3", "Cy"}});
    QCOMPARE(panel.rows(), (Rows{{"s3", "Cy"}}));
}

void tst_CLotteryWidget::winnerLeavesTheCandidates_data()
{
    QTest::addColumn<QString>("winnerId");
    QTest::addColumn<Rows>("left");

    QTest::newRow("its row goes") << "s2" << Rows{{"s1", "Ann"}, {"s3", "Cy"}};
    // A winner with no candidate row still joins the winners and no row is removed.
    QTest::newRow("without a row it still joins") << "s9" << Rows{{"s1", "Ann"}, {"s2", "Bo"}, {"s3", "Cy"}};
}

void tst_CLotteryWidget::winnerLeavesTheCandidates()
{
    QFETCH(QString, winnerId);
    QFETCH(Rows, left);

    Panel panel;
    panel.load({{"s1", "Ann"}, {"s2", "Bo"}, {"s3", "Cy"}});
    panel.addWinner(winnerId, QStringLiteral("Winner"), QStringLiteral("4321"), QStringLiteral("09:08:07"));
    // The record shows at once: code in column 1, time in column 2, row 26 px high.
    QCOMPARE(panel.rows(), left);
    QCOMPARE(panel.winners()->rowCount(), 1);
    QCOMPARE(panel.winners()->item(0, 1)->text(), QStringLiteral("4321"));
    QCOMPARE(panel.winners()->item(0, 2)->text(), QStringLiteral("09:08:07"));
    QCOMPARE(panel.winners()->rowHeight(0), 26);
}

void tst_CLotteryWidget::channelDownAtStart()
{
    Panel panel;
    panel.load({{"s1", "Ann"}});
    panel.checkRows({0});
    panel.sends.clear();
    // After disconnected, Begin shows the network message, hides the notice, sends nothing and
    // opens no raffle.
    emit VelaRunoMessage::instance()->sigSocketIODisconnected();
    panel.press(QStringLiteral("beginRaffle"));
    QVERIFY(panel.networkLabel()->isVisible());
    QCOMPARE(panel.networkLabel()->text(), kListMessage);
    QVERIFY(panel.noticeLabel()->isHidden());
    QVERIFY(panel.sends.sends().isEmpty());
    QVERIFY(!shownRaffle());
}

void tst_CLotteryWidget::lostWhileTheQuestionIsOpen_data()
{
    QTest::addColumn<QString>("loss");
    QTest::addColumn<QStringList>("boxes");

    QTest::newRow("channel")
        << "channel"
        << QStringList{"  please save lottery recorde", "  network is disconnect, please check it, lottery is finished"};
    QTest::newRow("host role")
        << "host" << QStringList{"  please save lottery recorde", "you are not host, lottery finished"};
}

void tst_CLotteryWidget::lostWhileTheQuestionIsOpen()
{
    QFETCH(QString, loss);
    QFETCH(QStringList, boxes);

    Panel panel;
    panel.load({{"s1", "Ann"}});
    panel.checkRows({0});
    panel.addWinner(QStringLiteral("s0"), QStringLiteral("Old"));
    panel.sends.clear();
    // closeAllWindow must be emitted only when the host role is lost.
    QSignalSpy closing(&panel.widget, &CLotteryWidget::closeAllWindow);
    // The loss is raised from inside the answer to the clear-record question, while that box is
    // still being handled; other boxes are only recorded.
    answerBoxes(&m_boxes, [loss](const QString &text) {
        if (!text.startsWith(QLatin1String("  please save")))
            return;
        if (loss == QLatin1String("channel"))
            emit VelaRunoMessage::instance()->sigSocketIODisconnected();
        else
            GEosNotify("SWITCHSTREAM", {QStringLiteral("you are not host")});
    });
    bool raffleShown = false;
    whenRaffleShows(&panel.widget, [&raffleShown](CLotterying &raffle) {
        raffleShown = true;
        endRaffle(raffle);
    });
    panel.press(QStringLiteral("beginRaffle"));

    // The question, then the loss message; no raffle and no sends, yet the winners are cleared
    // since the question was answered Ok.
    QCOMPARE(m_boxes, boxes);
    QVERIFY(panel.winnerNames().isEmpty());
    QVERIFY(panel.sends.sends().isEmpty());
    QVERIFY(!raffleShown);
    QCOMPARE(closing.count(), loss == QLatin1String("host") ? 1 : 0);
}

void tst_CLotteryWidget::channelLostBeforeAConfirmation()
{
    Panel panel;
    panel.load({{"s1", "Ann"}, {"s2", "Bo"}});
    panel.checkRows({0, 1});
    panel.sends.clear();
    // One tick, then the channel drops, then stop and ok are clicked in that order, each only if
    // found.
    whenRaffleShows(&panel.widget, [](CLotterying &raffle) {
        QMetaObject::invokeMethod(&raffle, "timeout");
        emit VelaRunoMessage::instance()->sigSocketIODisconnected();
        for (const char *step : {"stop", "ok"}) {
            for (QPushButton *b : raffle.findChildren<QPushButton *>()) {
                if (b->text() == QLatin1String(step)) {
                    b->click();
                    break;
                }
            }
        }
    });
    panel.press(QStringLiteral("beginRaffle"));

    // Only the loss box appears, its text without kListMessage's leading spaces.
    QCOMPARE(m_boxes, QStringList{"network is disconnect, please check it, lottery is finished"});
    // Start and stop still went out, but no winner is recorded and both candidates stay.
    QCOMPARE(panel.sends.actions(), (QStringList{"start_lottery", "stop_lottery"}));
    QVERIFY(panel.winnerNames().isEmpty());
    QCOMPARE(panel.candidates()->rowCount(), 2);
}

void tst_CLotteryWidget::notHostEndsTheRaffleAtOnce()
{
    Panel panel;
    panel.load({{"s1", "Ann"}, {"s2", "Bo"}});
    panel.checkRows({0, 1});
    panel.sends.clear();
    QSignalSpy closing(&panel.widget, &CLotteryWidget::closeAllWindow);
    // QPointer becomes null once the raffle window is deleted.
    QPointer<CLotterying> raffleSeen;
    whenRaffleShows(&panel.widget, [&raffleSeen](CLotterying &raffle) {
        raffleSeen = &raffle;
        // Losing the host role while the raffle is open hides it, shows one box, emits
        // closeAllWindow and hides the panel.
        GEosNotify("SWITCHSTREAM", {QStringLiteral("you are not host")});
    });
    panel.press(QStringLiteral("beginRaffle"));

    QVERIFY(raffleSeen);
    QVERIFY(raffleSeen->isHidden());
    QCOMPARE(m_boxes, QStringList{"you are not host, lottery finished"});
    QCOMPARE(closing.count(), 1);
    QVERIFY(panel.widget.isHidden());
    QCOMPARE(panel.sends.actions(), (QStringList{"start_lottery", "stop_lottery"}));
    // The raffle is deleted later, so QTRY_VERIFY lets the event loop run until the pointer
    // clears.
    QTRY_VERIFY(!raffleSeen);
}

// QTEST_MAIN creates a QApplication, which the widgets and the clipboard need.
QTEST_MAIN(tst_CLotteryWidget)
#include "tst_CLotteryWidget.moc"
