// Label: widget
#include "CVote.h"

#include "CRoomInfo.h"
#include "CVoteChildWidget.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "KivTitleWidget.h"
#include "SendRecorder.h"
#include "VelaRunoMessage.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// Matches the user id that initTestCase signs in with, so the card stamps it as publisherId and
// replies carrying it are the card's own.
const QString kPublisher = QStringLiteral("teacher01");

// Text that is not a JSON object gives an empty object, so a missing send compares as {} instead
// of failing to parse.
QJsonObject parsed(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// One card as its opener runs it, with what the presenter clicks and sees.
struct Card
{
    // Shown on construction so that isVisible checks are meaningful and clicks reach a visible
    // widget; destroying the Card destroys the dialog.
    Card() { vote.show(); }

    template <typename T = QWidget>
    T *part(const char *name) const
    {
        // Looks the part up by object name among all descendants; it returns null if the name or
        // type does not match.
        return vote.findChild<T *>(QLatin1String(name));
    }
    void click(const char *name) const { QTest::mouseClick(part<QAbstractButton>(name), Qt::LeftButton); }
    // The marking control of an option's row, once published.
    QAbstractButton *mark(int option) const
    {
        return part("voteChildrenWidget")->findChildren<CVoteChildWidget *>().value(option)->checkButton();
    }
    // Page 0 is the setup page and page 1 the running card, as the publishing tests expect.
    int page() const { return part<QStackedWidget>("stackedWidget")->currentIndex(); }
    // Fires the refresh timer's timeout by hand instead of waiting out its 5000 ms interval.
    void fireRefresh() const { QMetaObject::invokeMethod(vote.findChild<QTimer *>(QStringLiteral("refreshTimer")), "timeout"); }
    // The title bar's button at index 2 is the one these tests use to close the card, which hides
    // it or asks first.
    void closeByTitleBar() const { QTest::mouseClick(part<KivTitleWidget>("titlebar")->button(2), Qt::LeftButton); }

    CVote vote;
};
} // namespace

// Tests of the vote card driven through its own buttons, with every send recorded and every
// message box answered from a scripted queue instead of shown.
class tst_CVote : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void remembersKindAndCount();
    void multipleChoiceLeavesTwoOptions();
    void publishWithChannelDown();
    void canPublish_data();
    void canPublish();
    void replies_data();
    void replies();
    void redrawsOnTheTimer();
    void result_data();
    void result();
    void secondStopClickCloses();
    void closingAsks_data();
    void closingAsks();
    void switchStream_data();
    void switchStream();

private:
    // Sets the kind and option count by the card's own buttons.
    static void choose(const Card &card, int voteType, int voteCount);
    // Publishes and answers the "start_vote" payload.
    QJsonObject publish(const Card &card);
    // A four-option single-choice card not published (0), running (1) or
    // finished (2), with what that sent forgotten.
    void bringTo(const Card &card, int state);
    // Delivers a viewer's reply as the hub's reply signal would, with the fields as compact JSON.
    static void reply(const QJsonObject &fields);

    // A new recorder per test, so each test sees only its own sends.
    std::unique_ptr<SendRecorder> m_sends;
    // The text of each message box shown, in order, for comparing with what a test expects to be
    // asked.
    QStringList m_boxes;
    // Answers to give the next boxes, first in first out; when it is empty a box is answered Ok.
    QList<int> m_answers;
};

void tst_CVote::initTestCase()
{
    // Signs in as kPublisher once for the whole case; canPublish changes only the open host flag
    // and sets it back.
    CRoomInfo::instance()->parseLoginResult(QStringLiteral("{\"user\":{\"id\":\"teacher01\",\"name\":\"T\"}}"));
    // Sends go through the hub, as in the program.
    QVERIFY(VelaRunoMessage::instance());
    // Every KivMessageBox is answered here instead of waiting for a user: its label text is
    // recorded and the next queued answer is returned.
    KivMessageBox::setAnswerFunction([this](KivMessageBox &box) {
        m_boxes << box.findChild<QLabel *>(QStringLiteral("textLabel"))->text();
        return m_answers.isEmpty() ? int(KivMessageBox::Ok) : m_answers.takeFirst();
    });
}

void tst_CVote::init()
{
    CRoomInfo *room = CRoomInfo::instance();
    // By default all room flags allow publishing, whichever of them a test's mode looks at.
    room->setPublishing(true);
    room->setLiveStatus(true);
    room->setStreamHost(true);
    m_boxes.clear();
    m_answers.clear();
    m_sends.reset(new SendRecorder);
}

void tst_CVote::cleanup()
{
    m_sends.reset();
}

void tst_CVote::choose(const Card &card, int voteType, int voteCount)
{
    // Kind 0 picks single choice and any other value picks multiple choice.
    card.click(voteType == 0 ? "singleChoiceBtn" : "multiChoiceBtn");
    const char *names[] = {"pushButton_TorF", "pushButton_ThreeOptions", "pushButton_FourOptions",
                           "pushButton_FiveOptions"};
    // The name is picked by voteCount − 2, so 2 clicks pushButton_TorF and 5 clicks
    // pushButton_FiveOptions; only counts 2 to 5 are valid.
    card.click(names[voteCount - 2]);
}

QJsonObject tst_CVote::publish(const Card &card)
{
    card.click("publise_vote");
    const QList<SendRecorder::Send> starts = m_sends->named(QStringLiteral("start_vote"));
    // An empty object means the click sent no "start_vote", as when publishing is refused.
    return starts.isEmpty() ? QJsonObject() : parsed(starts.last().payload);
}

void tst_CVote::bringTo(const Card &card, int state)
{
    choose(card, 0, 4);
    if (state >= 1)
        publish(card);
    if (state == 2)
        card.click("pushButton_stopVote");
    // Forgetting what publishing and stopping sent leaves only what the test's own step sends.
    m_sends->clear();
}

void tst_CVote::reply(const QJsonObject &fields)
{
    emit VelaRunoMessage::instance()->sigSocketIO_replyVote(
        QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)));
}

void tst_CVote::remembersKindAndCount()
{
    {
        // The first card of the process: single choice, four options.
        Card card;
        // Checked in the first test slot, since QtTest runs slots in declaration order and later
        // cards inherit what earlier ones chose.
        QVERIFY(card.part<QRadioButton>("singleChoiceBtn")->isChecked());
        QVERIFY(card.part<QAbstractButton>("pushButton_FourOptions")->isChecked());
        QVERIFY(card.part("pushButton_TorF")->isVisible());
        // Multiple choice with five options, then closed without publishing, is what the next card
        // must start from.
        choose(card, 1, 5);
        card.closeByTitleBar();
        QVERIFY(!card.vote.isVisible());
    }
    Card next;
    QVERIFY(next.part<QRadioButton>("multiChoiceBtn")->isChecked());
    QVERIFY(next.part<QAbstractButton>("pushButton_FiveOptions")->isChecked());
    // In multiple choice the two-option button is hidden.
    QVERIFY(!next.part("pushButton_TorF")->isVisible());
    const QJsonObject start = publish(next);
    QCOMPARE(start.value("voteType").toInt(-1), 1);
    QCOMPARE(start.value("voteCount").toInt(), 5);
    // Closing an unpublished card asks nothing.
    QVERIFY(m_boxes.isEmpty());
}

void tst_CVote::multipleChoiceLeavesTwoOptions()
{
    Card card;
    choose(card, 0, 2);
    // Multiple choice cannot have two options, so the choice moves up to three.
    card.click("multiChoiceBtn");
    QVERIFY(card.part<QAbstractButton>("pushButton_ThreeOptions")->isChecked());
    QVERIFY(!card.part("pushButton_TorF")->isVisible());
    card.click("singleChoiceBtn");
    QVERIFY(card.part("pushButton_TorF")->isVisible());
    // Going back to single choice shows the two-option button again but keeps three options
    // chosen.
    QVERIFY(card.part<QAbstractButton>("pushButton_ThreeOptions")->isChecked());

    const QJsonObject start = publish(card);
    QCOMPARE(start.value("voteType").toInt(-1), 0);
    QCOMPARE(start.value("voteCount").toInt(), 3);
    // One row per option, lettered.
    const QList<QLabel *> labels = card.part("voteChildrenWidget")->findChildren<QLabel *>(QStringLiteral("label_index"));
    QStringList texts;
    for (QLabel *label : labels)
        texts << label->text();
    QCOMPARE(texts, QStringList({"A:", "B:", "C:"}));
}

void tst_CVote::publishWithChannelDown()
{
    Card card;
    choose(card, 0, 4);
    // The disconnect is emitted straight from the hub, as the channel would.
    emit VelaRunoMessage::instance()->sigSocketIODisconnected();
    card.click("publise_vote");
    // Publishing is refused: the error label shows, the setup page stays and nothing is sent.
    QVERIFY(card.part("label_netError")->isVisible());
    QCOMPARE(card.page(), 0);
    QVERIFY(m_sends->sends().isEmpty());

    emit VelaRunoMessage::instance()->sigSocketIOConnected();
    const QJsonObject start = publish(card);
    QVERIFY(!card.part("label_netError")->isVisible());
    QCOMPARE(card.page(), 1);
    // The vote id is seventeen digits, so it can be compared as a pattern only.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{17}$")).match(start.value("voteId").toString()).hasMatch());
    QCOMPARE(start, QJsonObject({{"voteId", start.value("voteId")}, {"publisherId", kPublisher},
                                 {"voteType", 0}, {"voteCount", 4}}));

    // Stopping with the channel down changes nothing either.
    emit VelaRunoMessage::instance()->sigSocketIODisconnected();
    card.click("pushButton_stopVote");
    QVERIFY(card.part("label_netError2")->isVisible());
    // Stopping while disconnected shows the second error label and sends nothing after
    // "start_vote".
    QCOMPARE(m_sends->actions(), QStringList{"start_vote"});
    emit VelaRunoMessage::instance()->sigSocketIOConnected();
    card.click("pushButton_stopVote");
    QVERIFY(!card.part("label_netError2")->isVisible());
    // Once connected again, one stop click sends "stop_vote" and then "vote_result", in that
    // order.
    QCOMPARE(m_sends->actions(), QStringList({"start_vote", "stop_vote", "vote_result"}));
}

void tst_CVote::canPublish_data()
{
    QTest::addColumn<bool>("openHost");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("streamHost");
    QTest::addColumn<bool>("publishing");
    QTest::addColumn<bool>("allowed");

    // Without open host mode only publishing matters, even when not live and not the stream host.
    QTest::newRow("one presenter, publishing") << false << false << false << true << true;
    QTest::newRow("one presenter, not publishing") << false << true << true << false << false;
    // In open host mode live status, stream host and publishing are all needed.
    QTest::newRow("open host, all three") << true << true << true << true << true;
    QTest::newRow("open host, not live") << true << false << true << true << false;
    QTest::newRow("open host, not the stream host") << true << true << false << true << false;
    QTest::newRow("open host, not publishing") << true << true << true << false << false;
}

void tst_CVote::canPublish()
{
    QFETCH(bool, openHost);
    QFETCH(bool, live);
    QFETCH(bool, streamHost);
    QFETCH(bool, publishing);
    QFETCH(bool, allowed);

    CRoomInfo *room = CRoomInfo::instance();
    // The open host flag is set through a login result, since that is how the room reads it.
    room->parseLoginResult(QStringLiteral("{\"user\":{\"id\":\"teacher01\",\"name\":\"T\"},\"openHostMode\":%1}")
                               .arg(openHost ? 1 : 0));
    room->setLiveStatus(live);
    room->setStreamHost(streamHost);
    room->setPublishing(publishing);

    Card card;
    card.click("publise_vote");
    // Set back to 0 right after the click so that later tests run without open host mode; the
    // checks below read only the card and the logs.
    room->parseLoginResult(QStringLiteral("{\"user\":{\"id\":\"teacher01\",\"name\":\"T\"},\"openHostMode\":0}"));
    QCOMPARE(card.page(), allowed ? 1 : 0);
    QCOMPARE(m_sends->named(QStringLiteral("start_vote")).size(), allowed ? 1 : 0);
    // A refused publish shows exactly one box with this text.
    QCOMPARE(m_boxes, allowed ? QStringList() : QStringList{QString::fromUtf8("当前状态无法发布答题卡！")});
}

void tst_CVote::replies_data()
{
    QTest::addColumn<int>("voteType");
    // Each reply as its fields; "voteId" and "publisherId" are the card's unless given.
    QTest::addColumn<QList<QJsonObject>>("replies");
    QTest::addColumn<int>("answerCount");
    QTest::addColumn<QList<int>>("counts");

    // Ann's reply chooses option 1.
    const QJsonObject ann{{"userName", "Ann"}, {"voteOption", 1}};
    QTest::newRow("accepted") << 0 << QList<QJsonObject>{ann} << 1 << QList<int>{0, 1, 0, 0};
    QJsonObject otherCard = ann;
    otherCard["voteId"] = "20000101000000000";
    QTest::newRow("another card") << 0 << QList<QJsonObject>{otherCard} << 0 << QList<int>{0, 0, 0, 0};
    QJsonObject otherPublisher = ann;
    // Differs from kPublisher only in case and is still expected to be ignored.
    otherPublisher["publisherId"] = "Teacher01";
    QTest::newRow("another publisher") << 0 << QList<QJsonObject>{otherPublisher} << 0 << QList<int>{0, 0, 0, 0};
    // An option out of range still counts as an answer but adds to no option's count.
    QTest::newRow("option 7 counts for no option") << 0 << QList<QJsonObject>{{{"userName", "Bo"}, {"voteOption", 7}}}
                                                   << 1 << QList<int>{0, 0, 0, 0};
    const QJsonObject array{{"userName", "Bo"}, {"voteOption", QJsonArray{1, 3}}};
    // In a single-choice card an array is read as option 0.
    QTest::newRow("an array in a single-choice card is option 0") << 0 << QList<QJsonObject>{array} << 1
                                                                  << QList<int>{1, 0, 0, 0};
    // In a multiple-choice card each option in the array is counted: [1, 3] gives counts 0, 1, 0,
    // 1.
    QTest::newRow("an array in a multiple-choice card") << 1 << QList<QJsonObject>{array} << 1 << QList<int>{0, 1, 0, 1};
    // An option named twice counts twice, and 9 is out of range for four options, so it adds
    // nothing.
    QTest::newRow("an option named twice counts twice")
        << 1 << QList<QJsonObject>{{{"userName", "Bo"}, {"voteOption", QJsonArray{2, 2, 9}}}} << 1
        << QList<int>{0, 0, 2, 0};
    // Replies are not deduplicated by viewer: Ann twice is two answers and two counts for option
    // 1.
    QTest::newRow("the same viewer twice") << 0 << QList<QJsonObject>{ann, ann} << 2 << QList<int>{0, 2, 0, 0};
}

void tst_CVote::replies()
{
    QFETCH(int, voteType);
    QFETCH(QList<QJsonObject>, replies);
    QFETCH(int, answerCount);
    QFETCH(QList<int>, counts);

    Card card;
    choose(card, voteType, 4);
    const QString voteId = publish(card).value("voteId").toString();
    // Taken by value, so the defaults added below do not change the test data.
    for (QJsonObject fields : replies) {
        if (!fields.contains("voteId"))
            fields["voteId"] = voteId;
        if (!fields.contains("publisherId"))
            fields["publisherId"] = kPublisher;
        reply(fields);
    }
    // A reply that is not JSON must change no count and no total.
    emit VelaRunoMessage::instance()->sigSocketIO_replyVote(QStringLiteral("{not json"));
    card.click("pushButton_stopVote");

    const QJsonObject result = parsed(m_sends->named(QStringLiteral("vote_result")).value(0).payload);
    QCOMPARE(result.value("answerCount").toInt(-1), answerCount);
    QList<int> sent;
    // The key is spelled "statisics" as the card sends it.
    for (const QJsonValue &option : result.value("statisics").toArray())
        sent << option.toObject().value("count").toInt();
    QCOMPARE(sent, counts);
    QCOMPARE(card.part<QLabel>("label_totalPeople")->text(), QStringLiteral("%1 peopel answer").arg(answerCount));
}

void tst_CVote::redrawsOnTheTimer()
{
    Card card;
    choose(card, 0, 3);
    const QString voteId = publish(card).value("voteId").toString();
    QVERIFY(card.vote.findChild<QTimer *>(QStringLiteral("refreshTimer"))->isActive());
    QCOMPARE(card.vote.findChild<QTimer *>(QStringLiteral("refreshTimer"))->interval(), 5000);
    auto *total = card.part<QLabel>("label_totalPeople");
    QCOMPARE(total->text(), QStringLiteral("0 peopel answer"));

    // A reply is stored at once but shown only on the next refresh.
    reply({{"voteId", voteId}, {"publisherId", kPublisher}, {"userName", "Ann"}, {"voteOption", 0}});
    QCOMPARE(total->text(), QStringLiteral("0 peopel answer"));
    card.fireRefresh();
    QCOMPARE(total->text(), QStringLiteral("1 peopel answer"));
    const QList<QLabel *> shares = card.part("voteChildrenWidget")->findChildren<QLabel *>(QStringLiteral("label_peopelCount"));
    // One answer for option 0 out of one gives that row 100% and the others 0%.
    QCOMPARE(shares.value(0)->text(), QStringLiteral("(100%)"));
    QCOMPARE(shares.value(1)->text(), QStringLiteral("(0%)"));
}

void tst_CVote::result_data()
{
    QTest::addColumn<int>("voteType");
    QTest::addColumn<int>("voteCount");
    // The option each reply chose.
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QJsonValue>("correctOption");
    QTest::addColumn<QStringList>("percents");

    // The percents are strings: thirds as one decimal (1/3 → "33.3", 2/3 → "66.7"), exact shares
    // as "0" and "100", and "0.0" for every option when nobody replied.
    QTest::newRow("no replies") << 0 << 3 << QList<int>() << QList<int>{1} << QJsonValue(1)
                                << QStringList{"0.0", "0.0", "0.0"};
    QTest::newRow("1 of 3") << 0 << 3 << QList<int>{0, 1, 2} << QList<int>{2} << QJsonValue(2)
                            << QStringList{"33.3", "33.3", "33.3"};
    QTest::newRow("2 of 3") << 0 << 2 << QList<int>{1, 0, 1} << QList<int>{0} << QJsonValue(0)
                            << QStringList{"33.3", "66.7"};
    QTest::newRow("3 of 3") << 0 << 4 << QList<int>{3, 3, 3} << QList<int>{3} << QJsonValue(3)
                            << QStringList{"0", "0", "0", "100"};
    // In a single-choice card nothing marked sends -1 and one marked row sends its index.
    QTest::newRow("single, nothing marked") << 0 << 4 << QList<int>{0} << QList<int>() << QJsonValue(-1)
                                            << QStringList{"100", "0", "0", "0"};
    QTest::newRow("multiple, nothing marked") << 1 << 5 << QList<int>{4, 4} << QList<int>() << QJsonValue(QJsonArray())
                                              << QStringList{"0", "0", "0", "0", "100"};
    // In a multiple-choice card the marked rows are sent as an ascending array whatever the click
    // order, so marking 3 then 1 gives [1, 3]; none marked gives [].
    QTest::newRow("multiple, rows 3 and 1 marked") << 1 << 4 << QList<int>{1} << QList<int>{3, 1}
                                                   << QJsonValue(QJsonArray{1, 3}) << QStringList{"0", "100", "0", "0"};
}

void tst_CVote::result()
{
    QFETCH(int, voteType);
    QFETCH(int, voteCount);
    QFETCH(QList<int>, choices);
    QFETCH(QList<int>, marked);
    QFETCH(QJsonValue, correctOption);
    QFETCH(QStringList, percents);

    Card card;
    choose(card, voteType, voteCount);
    const QString voteId = publish(card).value("voteId").toString();
    for (int choice : choices)
        reply({{"voteId", voteId}, {"publisherId", kPublisher}, {"userName", "Ann"}, {"voteOption", choice}});
    for (int option : marked)
        card.mark(option)->click();
    card.click("pushButton_stopVote");

    QCOMPARE(m_sends->actions(), QStringList({"start_vote", "stop_vote", "vote_result"}));
    QCOMPARE(parsed(m_sends->named(QStringLiteral("stop_vote")).value(0).payload), QJsonObject({{"voteId", voteId}}));
    QJsonArray statistics;
    for (int i = 0; i < voteCount; ++i) {
        // Each option's count is how often it appears in choices, e.g. {1, 0, 1} gives 1 for
        // option 0 and 2 for option 1.
        statistics.append(QJsonObject{{"option", i}, {"count", int(choices.count(i))}, {"percent", percents.at(i)}});
    }
    const QJsonObject expected{{"voteId", voteId},           {"voteType", voteType},
                               {"voteCount", voteCount},     {"answerCount", int(choices.size())},
                               {"correctOption", correctOption}, {"statisics", statistics}};
    QCOMPARE(parsed(m_sends->named(QStringLiteral("vote_result")).value(0).payload), expected);
    // After stopping, the correct answer label stays hidden, the refresh timer is stopped and the
    // card stays open.
    QVERIFY(!card.part("label_correctAnswer")->isVisible());
    QVERIFY(!card.vote.findChild<QTimer *>(QStringLiteral("refreshTimer"))->isActive());
    QVERIFY(card.vote.isVisible());
}

void tst_CVote::secondStopClickCloses()
{
    Card card;
    choose(card, 0, 4);
    publish(card);
    card.click("pushButton_stopVote");
    // The first stop click finishes the vote and relabels the button "wclosed".
    QCOMPARE(card.part<QPushButton>("pushButton_stopVote")->text(), QStringLiteral("wclosed"));
    m_sends->clear();
    QSignalSpy finished(&card.vote, &QDialog::finished);
    // The second click closes the dialog once, sending nothing and asking nothing.
    card.click("pushButton_stopVote");
    QCOMPARE(finished.size(), 1);
    QVERIFY(!card.vote.isVisible());
    QVERIFY(m_sends->sends().isEmpty());
    QVERIFY(m_boxes.isEmpty());
}

void tst_CVote::closingAsks_data()
{
    QTest::addColumn<int>("state"); // 0 not published, 1 running, 2 finished
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("sent"); // after publishing and stopping

    // A card never published closes without asking and sends nothing.
    QTest::newRow("not published") << 0 << int(KivMessageBox::Ok) << QString() << true << QStringList();
    // Closing while running and answering Ok sends only "stop_vote", no "vote_result".
    QTest::newRow("running, Ok") << 1 << int(KivMessageBox::Ok) << "after close vote will finished" << true
                                 << QStringList{"stop_vote"};
    QTest::newRow("running, Cancel") << 1 << int(KivMessageBox::Cancel) << "after close vote will finished" << false
                                     << QStringList();
    // Answer 0 is a box closed without Ok or Cancel, which is expected to keep the card open, as
    // Cancel does.
    QTest::newRow("running, box closed") << 1 << 0 << "after close vote will finished" << false << QStringList();
    // A finished card asks again but sends nothing on Ok.
    QTest::newRow("finished, Ok") << 2 << int(KivMessageBox::Ok) << "after close, you will not see result agin" << true
                                  << QStringList();
    QTest::newRow("finished, Cancel") << 2 << int(KivMessageBox::Cancel) << "after close, you will not see result agin"
                                      << false << QStringList();
}

void tst_CVote::closingAsks()
{
    QFETCH(int, state);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, closes);
    QFETCH(QStringList, sent);

    Card card;
    bringTo(card, state);
    // Queued before the close so it answers the one box the close may raise.
    m_answers << answer;
    card.closeByTitleBar();
    // Exactly one box with the row's question, or none for an unpublished card.
    QCOMPARE(m_boxes, question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(card.vote.isVisible(), !closes);
    QCOMPARE(m_sends->actions(), sent);
}

void tst_CVote::switchStream_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("closes");

    QTest::newRow("not published") << 0 << true;
    QTest::newRow("running") << 1 << true;
    QTest::newRow("finished: ignored") << 2 << false;
}

void tst_CVote::switchStream()
{
    QFETCH(int, state);
    QFETCH(bool, closes);

    Card card;
    bringTo(card, state);
    // The notice carries the message the card builds its box text from.
    GEosNotify("SWITCHSTREAM", {QStringLiteral("you are not host")});
    QCOMPARE(card.vote.isVisible(), !closes);
    // A card that closes shows the message followed by ", vote finished"; a finished card ignores
    // the notice and shows nothing.
    QCOMPARE(m_boxes, closes ? QStringList{"you are not host, vote finished"} : QStringList());
    // Switching stream sends nothing in any state, not even "stop_vote" for a running card.
    QVERIFY(m_sends->sends().isEmpty());
}

QTEST_MAIN(tst_CVote)
#include "tst_CVote.moc"
