// Label: widget
// The questions page: its history from a loopback view server with scripted
// replies, live questions and answers as the hub hands them over, and the
// switch that silences the room's questions.
#include "VelaRunoOnlineQuestionAnswer.h"

#include "CRoomInfo.h"
#include "HttpTestServer.h"
#include "SendRecorder.h"
#include "VelaRunoMessage.h"
#include "VelaRunoOnlineAnswerWidget.h"
#include "VelaRunoOnlineQuestionWidget.h"

#include <QAbstractTextDocumentLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {
// The history path; tests add the expected query to it when they check requests.
const QByteArray kInfo = "/api/view/info";

QJsonObject question(const QString &id, const QString &user, const QString &name, const QString &content)
{
    // Builds one question record as the history reply carries it; encryptId is the key that
    // answers refer to.
    return {{"encryptId", id}, {"questionUserId", user}, {"questionUserName", name}, {"content", content},
            {"createTime", "2024-01-01 09:00:00"}};
}

QJsonObject answer(const QString &questionId, const QString &content, int isPrivate)
{
    // Here encryptId is the id of the question being answered, and isPrivate 1 marks a private
    // answer.
    return {{"isPrivate", isPrivate},       {"encryptId", questionId}, {"answerUserId", "teacher01"},
            {"answerUserName", "Wang"}, {"content", content}};
}

QByteArray history(const QJsonArray &questions, const QJsonArray &answers)
{
    const QJsonObject meta{{"question", questions}, {"answer", answers}};
    // Nests both arrays under datas.meta.question and datas.meta.answer; history({}, {}) is a
    // well-formed reply with no rows.
    return QJsonDocument(QJsonObject{{"datas", QJsonObject{{"meta", meta}}}}).toJson(QJsonDocument::Compact);
}

// The page, counting the completions of its history request.
class ObservedPage : public VelaRunoOnlineQuestionAnswer
{
public:
    int replies = 0;
    // The count rises only after the base handler returns, so when replies reaches 1 the page has
    // finished handling the reply.
    void onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle) override
    {
        VelaRunoOnlineQuestionAnswer::onHttpReply(ok, requestId, body, handle);
        ++replies;
    }
};

// A shown page with the handles a test needs.
struct Page
{
    Page()
    {
        // A real size and show give the page a layout, which the scroll and width tests depend on.
        widget.resize(260, 346);
        widget.show();
    }
    // Its history request is through before the next test counts requests.
    ~Page()
    {
        // Processes events for up to ten seconds. A page never answered only warns, because a
        // destructor cannot fail the test.
        if (!QTest::qWaitFor([this] { return widget.replies > 0; }, 10000))
            qWarning("the history request of a page was not answered");
    }
    QList<VelaRunoOnlineQuestionWidget *> rows() const
    {
        QList<VelaRunoOnlineQuestionWidget *> out;
        auto *list = widget.findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
        // Takes widgets in layout order; an item in the layout that is not a question row gives a
        // null entry.
        for (int i = 0; i < list->count(); ++i)
            out << qobject_cast<VelaRunoOnlineQuestionWidget *>(list->itemAt(i)->widget());
        return out;
    }
    // Row number, asker and answer texts of every row, in screen order.
    QStringList summary() const
    {
        QStringList out;
        for (VelaRunoOnlineQuestionWidget *row : rows()) {
            QStringList answers;
            for (auto *a : row->findChildren<VelaRunoOnlineAnswerWidget *>())
                answers << a->findChild<QLabel *>(QStringLiteral("firstLine"))->text();
            // Produces lines such as "Q3. Ann: a1/a2/a3"; a row with no answers keeps the trailing
            // space, as in "Q4. Bo: ".
            out << row->findChild<QLabel *>(QStringLiteral("questionIndex"))->text() + QLatin1Char(' ')
                       + row->findChild<QLabel *>(QStringLiteral("teacherName"))->text() + QLatin1Char(' ')
                       + answers.join(QLatin1Char('/'));
        }
        return out;
    }
    QString count() const { return widget.findChild<QLabel *>(QStringLiteral("label_qaNumber_show"))->text(); }
    QPushButton *button() const { return widget.findChild<QPushButton *>(QStringLiteral("pushButton")); }

    ObservedPage widget;
};
} // namespace

class tst_VelaRunoOnlineQuestionAnswer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void fromHistory_data();
    void fromHistory();
    void liveQuestionsAndAnswers();
    void idsEncoded();
    void silenceButton();
    void roomSettingMirrored();
    void openedEditorScrolledIntoView();
    void textClearOfTheScrollBar_data();
    void textClearOfTheScrollBar();

private:
    // The first row number the next page's first question gets.
    int nextNumber();
    // A page whose history request has been answered.
    std::unique_ptr<Page> loadedPage(int status, const QByteArray &body, bool cut = false);

    // One server serves every test; init resets its request log and reply before each one.
    HttpTestServer m_server;
};

void tst_VelaRunoOnlineQuestionAnswer::initTestCase()
{
    // Sends go through the hub, as in the program.
    QVERIFY(VelaRunoMessage::instance());
    QVERIFY(m_server.start());
    // Pages read the server address from this variable, so it must be set before the first page is
    // built.
    qputenv("VELALIVE_VIEW_SERVER", m_server.url().toString().toUtf8());
    CRoomInfo *room = CRoomInfo::instance();
    // These ids appear in every history query; the login result and publishing flag set up the
    // teacher's session for the page.
    room->setRoomId(QStringLiteral("demo-room"));
    room->setUserId(QStringLiteral("teacher01"));
    const QJsonObject login{{"user", QJsonObject{{"id", "teacher01"}, {"name", "Wang"}, {"sessionId", "s"}}}};
    room->parseLoginResult(QString::fromUtf8(QJsonDocument(login).toJson()));
    room->setPublishing(true);
}

void tst_VelaRunoOnlineQuestionAnswer::init()
{
    m_server.clearRequests();
    // Each test starts with an empty request log and a history reply that holds no rows.
    m_server.setReply(kInfo, 200, history({}, {}));
}

int tst_VelaRunoOnlineQuestionAnswer::nextNumber()
{
    // A throwaway page reads the process-wide counter after adding one question. If the counter
    // then shows 5, the next page's first question is numbered 6.
    Page probe;
    // QTRY_COMPARE returns from its enclosing function when it fails, so it is wrapped in a lambda
    // inside this int-returning function.
    [&] { QTRY_COMPARE(probe.widget.replies, 1); }();
    probe.widget.appendQuestion(QStringLiteral("probe"), QStringLiteral("u"), QStringLiteral("n"), QStringLiteral("c"));
    // Drops the probe's request so the test's single-request check sees only its own page.
    m_server.clearRequests();
    return probe.count().toInt() + 1;
}

std::unique_ptr<Page> tst_VelaRunoOnlineQuestionAnswer::loadedPage(int status, const QByteArray &body, bool cut)
{
    HttpTestServer::Reply reply;
    reply.status = status;
    reply.body = body;
    // Makes the server drop the connection partway through the reply, which is the "no reply"
    // case.
    reply.closeMidReply = cut;
    m_server.setReply(kInfo, reply);
    auto page = std::make_unique<Page>();
    [&] { QTRY_COMPARE(page->widget.replies, 1); }();
    return page;
}

void tst_VelaRunoOnlineQuestionAnswer::fromHistory_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QStringList>("rows"); // %1: the first row's number

    const QJsonArray two{question("e1", "student01", "Ann", "first?"), question("e2", "student02", "Bo", "second?")};
    QTest::newRow("two questions, three answers to the first")
        << 200 << history(two, {answer("e1", "a1", 0), answer("e1", "a2", 0), answer("e1", "a3", 0)}) << false
        << QStringList({"Q%1. Ann: a1/a2/a3", "Q%2. Bo: "});
    // The private "secret" answer is not shown, while p2, which comes after it, is still shown
    // under Ann.
    QTest::newRow("public answers after a private one are restored")
        << 200 << history(two, {answer("e2", "p1", 0), answer("e1", "secret", 1), answer("e1", "p2", 0)}) << false
        << QStringList({"Q%1. Ann: p2", "Q%2. Bo: p1"});
    QTest::newRow("an answer without its question is dropped")
        << 200 << history({two.at(0)}, {answer("e9", "lost", 0), answer("e1", "kept", 0)}) << false
        << QStringList({"Q%1. Ann: kept"});
    QTest::newRow("a repeated question is one row")
        << 200 << history({two.at(0), two.at(0)}, {}) << false << QStringList({"Q%1. Ann: "});
    // A body that is not JSON, a 404 and a cut reply must all leave an empty page with the counter
    // at "0".
    QTest::newRow("no JSON") << 200 << QByteArray("<html>") << false << QStringList();
    QTest::newRow("refused") << 404 << QByteArray(R"({"success":false})") << false << QStringList();
    QTest::newRow("no reply") << 200 << history(two, {}) << true << QStringList();
}

void tst_VelaRunoOnlineQuestionAnswer::fromHistory()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, cut);
    QFETCH(QStringList, rows);

    // Called before loadedPage, so the probe's request is cleared before this page's request is
    // counted.
    const int first = nextNumber();
    QStringList expected;
    // Each row is taken by value so replace can edit the copy.
    for (QString row : rows)
        expected << row.replace(QLatin1String("%1"), QString::number(first))
                        .replace(QLatin1String("%2"), QString::number(first + 1));

    auto page = loadedPage(status, body, cut);
    QSignalSpy added(&page->widget, &VelaRunoOnlineQuestionAnswer::sigNewMessage);
    QCOMPARE(page->summary(), expected);
    // The counter shows the last row's number: with first 6 and two rows it reads "7".
    QCOMPARE(page->count(), rows.isEmpty() ? QStringLiteral("0") : QString::number(first + rows.size() - 1));
    // The history request goes out once, with its ids.
    const QList<HttpTestServer::Request> requests = m_server.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(page->widget.replies, 1);
    // The query names userid before roomid.
    QCOMPARE(requests.at(0).path, kInfo + "?userid=teacher01&roomid=demo-room");
    // The spy starts after loading, so this checks that nothing more is signalled once the reply
    // has been handled.
    QCOMPARE(added.count(), 0);
}

void tst_VelaRunoOnlineQuestionAnswer::liveQuestionsAndAnswers()
{
    const int first = nextNumber();
    auto page = loadedPage(200, history({question("e1", "student01", "Ann", "q")}, {}));
    QSignalSpy added(&page->widget, &VelaRunoOnlineQuestionAnswer::sigNewMessage);
    QString content = QStringLiteral("again");
    // The same question from the room adds nothing.
    page->widget.appendQuestion(QStringLiteral("e1"), QStringLiteral("student01"), QStringLiteral("Ann"), content);
    // A question already loaded from history neither signals nor moves the counter.
    QCOMPARE(added.count(), 0);
    QCOMPARE(page->count(), QString::number(first));

    // An answer before its question is lost.
    content = QStringLiteral("early");
    // This answer arrives before question e2 exists and is discarded; the summary later shows only
    // the two "later" answers.
    page->widget.appendAnswer(QStringLiteral("e2"), QStringLiteral("teacher01"), QStringLiteral("Wang"), content, 0);
    content = QStringLiteral("new?");
    page->widget.appendQuestion(QStringLiteral("e2"), QStringLiteral("student02"), QStringLiteral("Bo"), content);
    QCOMPARE(added.count(), 1);
    content = QStringLiteral("later");
    // Live private answers are shown, unlike private history answers, and the same answer given
    // twice is shown twice.
    page->widget.appendAnswer(QStringLiteral("e2"), QStringLiteral("teacher01"), QStringLiteral("Wang"), content, 1);
    page->widget.appendAnswer(QStringLiteral("e2"), QStringLiteral("teacher01"), QStringLiteral("Wang"), content, 1);
    QCOMPARE(page->summary(), QStringList({QStringLiteral("Q%1. Ann: ").arg(first),
                                           QStringLiteral("Q%1. Bo: later/later").arg(first + 1)}));
    QCOMPARE(page->count(), QString::number(first + 1));
    QCOMPARE(added.count(), 1);

    // The numbers go on across pages: they count the process's questions.
    Page other;
    content = QStringLiteral("elsewhere");
    other.widget.appendQuestion(QStringLiteral("e3"), QStringLiteral("student03"), QStringLiteral("Cy"), content);
    QCOMPARE(other.summary(), QStringList{QStringLiteral("Q%1. Cy: ").arg(first + 2)});
}

void tst_VelaRunoOnlineQuestionAnswer::idsEncoded()
{
    CRoomInfo *room = CRoomInfo::instance();
    // These ids contain characters that are reserved in a query; they are restored right after
    // loading so later tests see the usual ids.
    room->setRoomId(QStringLiteral("r&1#2"));
    room->setUserId(QStringLiteral("u#&=x y"));
    auto page = loadedPage(200, history({}, {}));
    room->setRoomId(QStringLiteral("demo-room"));
    room->setUserId(QStringLiteral("teacher01"));

    const QByteArray path = m_server.requests().at(0).path;
    // Each id is percent-encoded whole, so #, &, = and the space cannot split the query or end it
    // early.
    QCOMPARE(path, kInfo + "?userid=" + QUrl::toPercentEncoding("u#&=x y") + "&roomid=" + QUrl::toPercentEncoding("r&1#2"));
    // Parsing the query back must return the original ids exactly.
    const QUrlQuery query(QString::fromLatin1(path.mid(kInfo.size() + 1)));
    QCOMPARE(query.queryItemValue(QStringLiteral("userid"), QUrl::FullyDecoded), QStringLiteral("u#&=x y"));
    QCOMPARE(query.queryItemValue(QStringLiteral("roomid"), QUrl::FullyDecoded), QStringLiteral("r&1#2"));
}

void tst_VelaRunoOnlineQuestionAnswer::silenceButton()
{
    Page page;
    SendRecorder sends;
    QVERIFY(page.button()->isCheckable());
    // Checked means questions are silenced, and the text then offers the opposite action.
    page.button()->click();
    QVERIFY(page.button()->isChecked());
    QCOMPARE(page.button()->text(), QStringLiteral("allow qa"));
    page.button()->click();
    QVERIFY(!page.button()->isChecked());
    QCOMPARE(page.button()->text(), QStringLiteral("silence qa"));
    QCOMPARE(sends.actions(), QStringList({"silence_room_question", "recover_silence_room_question"}));
    for (const SendRecorder::Send &send : sends.sends())
        QCOMPARE(send.payload, QString());
}

void tst_VelaRunoOnlineQuestionAnswer::roomSettingMirrored()
{
    Page page;
    SendRecorder sends;
    // setAllowQA only mirrors the room's setting on the button and sends nothing.
    page.widget.setAllowQA(false);
    QVERIFY(page.button()->isChecked());
    QCOMPARE(page.button()->text(), QStringLiteral("allow qa"));
    page.widget.setAllowQA(true);
    QVERIFY(!page.button()->isChecked());
    QCOMPARE(page.button()->text(), QStringLiteral("silence qa"));
    QCOMPARE(sends.sends().size(), 0);
}

void tst_VelaRunoOnlineQuestionAnswer::openedEditorScrolledIntoView()
{
    Page page;
    QString content = QStringLiteral("a question long enough to take two lines of the row, or nearly so");
    // Twelve two-line questions overflow the 346-px page, so the area can scroll.
    for (int i = 0; i < 12; ++i)
        page.widget.appendQuestion(QStringLiteral("s%1").arg(i), QStringLiteral("u"), QStringLiteral("n"), content);
    auto *scroll = page.widget.findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
    QCOMPARE(scroll->verticalScrollBar()->value(), 0);

    VelaRunoOnlineQuestionWidget *last = page.rows().last();
    // Each row's "pushButton" opens that row's reply editor.
    last->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    QVERIFY(last->replyWidget()->isVisible());
    QTRY_VERIFY(scroll->verticalScrollBar()->value() > 0);
    // The editor's rectangle in viewport coordinates must lie wholly inside the viewport after the
    // scroll.
    const QRect area(last->replyWidget()->mapTo(scroll->viewport(), QPoint(0, 0)), last->replyWidget()->size());
    QVERIFY2(area.top() >= 0 && area.bottom() < scroll->viewport()->height(),
             qPrintable(QStringLiteral("%1 %2 in %3").arg(area.y()).arg(area.height()).arg(scroll->viewport()->height())));
}

void tst_VelaRunoOnlineQuestionAnswer::textClearOfTheScrollBar_data()
{
    QTest::addColumn<int>("questions");

    QTest::newRow("without the scroll bar") << 1;
    // One question leaves no scroll bar; twelve force one, which narrows the width left for the
    // rows.
    QTest::newRow("beside the scroll bar") << 12;
}

// Every text of every row lies left of the scroll bar, and whole: the lines
// are split for the width the list leaves, with or without its bar.
void tst_VelaRunoOnlineQuestionAnswer::textClearOfTheScrollBar()
{
    QFETCH(int, questions);

    Page page;
    const QString words = QStringLiteral("Could you say once more how the second example of the class goes, "
                                         "from its first step to the answer at the end?");
    for (int i = 0; i < questions; ++i) {
        const QString id = QStringLiteral("q%1").arg(i);
        page.widget.appendQuestion(id, QStringLiteral("u"), QStringLiteral("Viewer"), words);
        page.widget.appendAnswer(id, QStringLiteral("teacher01"), QStringLiteral("Wang"), words, 0);
    }
    auto *scroll = page.widget.findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QWidget *viewport = scroll->viewport();
    // Waits until the bar's visibility matches the case, so the checks run against the final
    // width.
    QTRY_COMPARE(scroll->verticalScrollBar()->isVisible(), questions > 1);

    // The first text that is under the bar or cut, once the rows are laid out.
    const auto firstFault = [&]() -> QString {
        for (VelaRunoOnlineQuestionWidget *row : page.rows()) {
            auto *question = row->findChild<QTextEdit *>(QStringLiteral("textEdit_question"));
            const int right = question->mapTo(viewport, QPoint(question->width(), 0)).x();
            if (right > viewport->width())
                return QStringLiteral("question ends at %1 of %2").arg(right).arg(viewport->width());
            // Each split line is one line of the box: none wraps once more.
            const int height = qRound(question->document()->documentLayout()->documentSize().height());
            if (height > question->height())
                return QStringLiteral("question text %1 high in %2").arg(height).arg(question->height());
            for (QLabel *line : row->findChild<VelaRunoOnlineAnswerWidget *>()->findChildren<QLabel *>()) {
                const int lineRight = line->mapTo(viewport, QPoint(line->width(), 0)).x();
                // A label whose text needs more than its contents width would be cut off.
                const int advance = line->fontMetrics().horizontalAdvance(line->text());
                if (lineRight > viewport->width() || advance > line->contentsRect().width())
                    return QStringLiteral("\"%1\", %2 wide in %3, ends at %4 of %5")
                        .arg(line->text()).arg(advance).arg(line->contentsRect().width()).arg(lineRight)
                        .arg(viewport->width());
            }
        }
        return QString();
    };
    // Retried because the rows settle their layout over several event-loop passes.
    QTRY_COMPARE(firstFault(), QString());
    // The first answer must split into more than two labels, so the line-splitting is actually
    // exercised.
    QVERIFY(page.rows().first()->findChild<VelaRunoOnlineAnswerWidget *>()->findChildren<QLabel *>().size() > 2);
}

QTEST_MAIN(tst_VelaRunoOnlineQuestionAnswer)
#include "tst_VelaRunoOnlineQuestionAnswer.moc"
