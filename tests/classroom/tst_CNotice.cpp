// Label: widget
// The announcement page against a loopback web server with scripted replies.
#include "CNotice.h"

#include "CRedFrame.h"
#include "CRoomInfo.h"
#include "HttpTestServer.h"
#include "KivMessageBox.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// Paths the page is expected to request. requestsTo matches them only when followed by '?', that
// is, with a query.
const QByteArray kRelease = "/api/room/announcement/release";
const QByteArray kRemove = "/api/room/announcement/remove";
// The default success reply, installed for both paths by init.
const QByteArray kDone = R"({"success":true,"msg":""})";
// Markers of the replies that are no HTTP reply or no JSON.
const QByteArray kCut = "<cut>";
// reply() serves this body as text/html, so it reaches the page but is not a JSON answer.
const QByteArray kPage = "<html>busy</html>";

// Stores the ids on the shared CRoomInfo instance and feeds a login result carrying the
// announcement and the session. The instance outlives each test, so init signs in again. A Page
// built afterwards is expected to start from this announcement.
void signIn(const QString &roomId, const QString &userId, const QString &sessionId, const QString &announcement)
{
    CRoomInfo *room = CRoomInfo::instance();
    room->setRoomId(roomId);
    room->setUserId(userId);
    const QJsonObject login{{"announcement", announcement},
                            {"user", QJsonObject{{"id", userId}, {"name", "Wang"}, {"sessionId", sessionId}}}};
    room->parseLoginResult(QString::fromUtf8(QJsonDocument(login).toJson()));
}

// A shown announcement page with the handles a test needs.
struct Page
{
    // The page is resized and shown at once. isVisible() in state() is only true for widgets whose
    // whole parent chain is shown.
    Page()
    {
        widget.resize(260, 611);
        widget.show();
    }
    // Looks a child up by object name. Returns null when the name is missing or the child is not
    // of type T.
    template<typename T = QWidget>
    T *child(const char *name) const
    {
        return widget.findChild<T *>(QLatin1String(name));
    }
    QTextEdit *editor() const { return child<QTextEdit>("textEdit"); }
    QTextEdit *notice() const { return child<QTextEdit>("showNotice"); }
    QPushButton *topButton() const { return child<QPushButton>("PublishNoticeBtn"); }
    QToolButton *publishButton() const { return child<QToolButton>("publishBtn"); }
    QLabel *hint() const { return child<QLabel>("label_4"); }
    QLabel *error() const { return child<QLabel>("operateErrorLabel"); }
    // The delete button is found by its text among the buttons inside the notice view. Returns
    // null if there is none.
    QPushButton *deleteButton() const
    {
        for (QPushButton *b : notice()->findChildren<QPushButton *>()) {
            if (b->text() == QLatin1String("deleteNotice"))
                return b;
        }
        return nullptr;
    }
    // Only direct children of the editor are searched, so the frame is expected to sit on the
    // editor itself.
    CRedFrame *frame() const
    {
        for (QWidget *c : editor()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (auto *f = dynamic_cast<CRedFrame *>(c))
                return f;
        }
        return nullptr;
    }
    // Which of the page's display states shows, by what is visible.
    QString state() const
    {
        // Each flag is read from the page's own widgets. A combination that matches none of the
        // three named states returns "mixed", listing the flags and the button text so a failed
        // comparison shows which part is off.
        const bool noticeArea = child("NoticeWidget")->isVisible();
        const bool shown = notice()->isVisible();
        const bool editing = child("writeNoticeWidget")->isVisible();
        const bool empty = child("noNoticeWidget")->isVisible();
        const bool button = topButton()->isVisible();
        if (!noticeArea && empty && button && topButton()->text() == QLatin1String("publishNotice"))
            return QStringLiteral("no notice");
        if (noticeArea && shown && !editing && !empty && button && topButton()->text() == QLatin1String("editNotice"))
            return QStringLiteral("notice");
        if (noticeArea && !shown && editing && !empty && !button)
            return QStringLiteral("editing");
        return QStringLiteral("mixed %1%2%3%4%5 %6")
            .arg(noticeArea)
            .arg(shown)
            .arg(editing)
            .arg(empty)
            .arg(button)
            .arg(topButton()->text());
    }
    // Clicking the top button is expected to move the page into editing.
    void openEditor() const { topButton()->click(); }
    // The tests read results right after the click, so they rely on the whole request, reply
    // included, finishing inside it.
    void publish(const QString &text) const
    {
        editor()->setPlainText(text);
        publishButton()->click();
    }

    // Lives as long as the Page, so leaving a Page's scope destroys the widget and its children;
    // secondPageAfterFirstIsGone depends on this.
    CNotice widget;
};
} // namespace

class tst_CNotice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void construction_data();
    void construction();
    void publish_data();
    void publish();
    void lengthWatch();
    void deleteNotice_data();
    void deleteNotice();
    void idsEncoded();
    void removeEchoWhileEditing();
    void releaseEchoAfterTimeOut();
    void echoOfNoticeFromElsewhere_data();
    void echoOfNoticeFromElsewhere();
    void cancel();
    void hoverLook();
    void echoWhileHidden();
    void secondPageAfterFirstIsGone();

private:
    void reply(const QByteArray &path, const QByteArray &body);
    // The query values of the requests to path, in order.
    QList<QUrlQuery> requestsTo(const QByteArray &path) const;

    // Started once in initTestCase. Its recorded requests are cleared and its replies reset before
    // every test.
    HttpTestServer m_server;
    // Decides which button each KivMessageBox returns. init resets it to Ok before each test.
    std::function<int(KivMessageBox &)> m_answer;
};

// The environment variable points the page at the loopback server and must be set before any page
// exists. Routing every message box through m_answer means no box waits for a user.
void tst_CNotice::initTestCase()
{
    QVERIFY(m_server.start());
    qputenv("VELALIVE_WEB_SERVER", m_server.url().toString().toUtf8());
    KivMessageBox::setAnswerFunction([this](KivMessageBox &box) { return m_answer(box); });
}

// Every test starts from no recorded requests, success replies on both paths, Ok for every box,
// and a sign-in without an announcement.
void tst_CNotice::init()
{
    m_server.clearRequests();
    reply(kRelease, kDone);
    reply(kRemove, kDone);
    m_answer = [](KivMessageBox &) { return KivMessageBox::Ok; };
    signIn(QStringLiteral("demo-room"), QStringLiteral("teacher01"), QStringLiteral("s1"), QString());
}

// kCut becomes a success body whose connection is closed midway, so no complete HTTP reply
// arrives. kPage is served as HTML. Any other body is served as JSON exactly as given.
void tst_CNotice::reply(const QByteArray &path, const QByteArray &body)
{
    HttpTestServer::Reply r;
    r.body = body == kCut ? kDone : body;
    r.closeMidReply = body == kCut;
    r.contentType = body == kPage ? "text/html" : "application/json";
    m_server.setReply(path, r);
}

// Keeps only requests to path that carry a query, and parses the text after the '?' so values can
// be decoded and compared.
QList<QUrlQuery> tst_CNotice::requestsTo(const QByteArray &path) const
{
    QList<QUrlQuery> out;
    for (const HttpTestServer::Request &r : m_server.requests()) {
        if (r.path.startsWith(path + '?'))
            out << QUrlQuery(QString::fromLatin1(r.path.mid(path.size() + 1)));
    }
    return out;
}

void tst_CNotice::construction_data()
{
    QTest::addColumn<QString>("announcement");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("shown");

    QTest::newRow("none") << "" << "no notice" << "";
    // The newline is expected to disappear and the markup to show as literal text, not as bold.
    QTest::newRow("from the sign-in") << "欢迎 <b>\"同学\"</b>\n明天见" << "notice" << "欢迎 <b>\"同学\"</b>明天见";
}

void tst_CNotice::construction()
{
    QFETCH(QString, announcement);
    QFETCH(QString, state);
    QFETCH(QString, shown);

    signIn(QStringLiteral("demo-room"), QStringLiteral("teacher01"), QStringLiteral("s1"), announcement);
    Page page;
    QCOMPARE(page.state(), state);
    QCOMPARE(page.notice()->toPlainText(), shown);
    QVERIFY(page.topButton()->isEnabled());
    QVERIFY(page.topButton()->isCheckable());
    QVERIFY(page.topButton()->styleSheet().contains(announcement.isEmpty() ? "#5FACEE" : "#EF9F59"));
    // The tips are always there.
    QVERIFY(page.child("widget_7")->isVisible());
    // The delete button stays hidden until the pointer enters the notice; see hoverLook.
    QVERIFY(!page.deleteButton()->isVisible());
}

// A null sent value means no request may be made. An empty one would still demand a request.
void tst_CNotice::publish_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("sent"); // the announcement value as the server decodes it; null: nothing sent
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("state");

    // One hundred copies of a single CJK character: the limit counts characters, not bytes.
    const QString hundred(100, QChar(0x516c));
    const QString marked = QStringLiteral("<b>\"a\" & 'b'</b> 公告");
    // <, > and the double quote are escaped as entities, while & and the apostrophe go out
    // unchanged, before percent encoding.
    const QString markedSent = QStringLiteral("&lt;b&gt;&quot;a&quot; & 'b'&lt;/b&gt; 公告");
    QTest::newRow("escaped, ampersand as it is") << marked << kDone << markedSent << "" << "notice";
    QTest::newRow("exactly 100") << hundred << kDone << hundred << "" << "notice";
    QTest::newRow("line breaks removed") << "a\nb\n" << kDone << "ab" << "" << "notice";
    QTest::newRow("blanks are text") << "   " << kDone << "   " << "" << "notice";
    QTest::newRow("101") << hundred + "x" << kDone << QString() << "Maximum 100 characters" << "editing";
    // 95 letters and 10 line breaks make 105, which is refused. The line breaks count toward the
    // limit even though they are removed from a sent text.
    QTest::newRow("95 and 10 line breaks") << QString(95, 'a') + QString(10, '\n') << kDone << QString()
                                           << "Maximum 100 characters" << "editing";
    QTest::newRow("empty") << "" << kDone << QString() << "Announcemen not allow empty" << "editing";
    QTest::newRow("refused") << "x" << QByteArray(R"({"success":false,"msg":"含有敏感词"})") << "x" << "含有敏感词"
                             << "editing";
    // Only a boolean true counts as success. A string "true" or a bare array leaves the editor
    // open with an empty hint.
    QTest::newRow("success as a string is no success") << "x" << QByteArray(R"({"success":"true"})") << "x" << ""
                                                       << "editing";
    QTest::newRow("an array") << "x" << QByteArray("[true]") << "x" << "" << "editing";
    // A reply that is not JSON and a connection cut midway both show "time out".
    QTest::newRow("no JSON") << "x" << kPage << "x" << "time out" << "editing";
    QTest::newRow("no reply") << "x" << kCut << "x" << "time out" << "editing";
}

void tst_CNotice::publish()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, answer);
    QFETCH(QString, sent);
    QFETCH(QString, hint);
    QFETCH(QString, state);

    reply(kRelease, answer);
    Page page;
    page.openEditor();
    QCOMPARE(page.state(), QStringLiteral("editing"));
    page.publish(typed);

    const QList<QUrlQuery> requests = requestsTo(kRelease);
    QCOMPARE(requests.size(), sent.isNull() ? 0 : 1);
    QCOMPARE(page.hint()->text(), hint);
    QCOMPARE(page.state(), state);
    QVERIFY(page.publishButton()->isEnabled());
    if (sent.isNull())
        return;
    // The value as the server reads it, and as it was encoded on the wire.
    QCOMPARE(requests.at(0).queryItemValue("announcement", QUrl::FullyDecoded), sent);
    const QByteArray raw = m_server.requests().at(0).path;
    // The raw path proves that the announcement sits between userid and sessionid, percent-encoded
    // exactly as QUrl::toPercentEncoding does it.
    QVERIFY2(raw.contains("&announcement=" + QUrl::toPercentEncoding(sent) + "&sessionid="), raw.constData());
    if (state == QLatin1String("notice")) {
        // Shown as HTML: a run of blanks shows as one.
        QCOMPARE(page.notice()->toPlainText(), QString(typed).remove('\n').simplified());
        // The operation error label is expected to be visible after a successful publish.
        QVERIFY(page.error()->isVisible());
    } else {
        // The editor stays as the presenter left it.
        QCOMPARE(page.editor()->toPlainText(), typed);
    }
}

// Typing alone, with no publish, drives the warning. At 101 characters a red frame covers the
// whole editor from its corner and the hint shows. Back at 100 both go away.
void tst_CNotice::lengthWatch()
{
    Page page;
    page.openEditor();
    page.editor()->setPlainText(QString(101, 'a'));
    QVERIFY(page.frame());
    QVERIFY(page.frame()->isVisible());
    QCOMPARE(page.frame()->geometry(), QRect(QPoint(0, 0), page.editor()->size()));
    QCOMPARE(page.hint()->text(), QStringLiteral("Maximum 100 characters"));
    // Typing goes on; back at 100 the hint goes.
    page.editor()->setPlainText(QString(100, 'a'));
    QVERIFY(!page.frame()->isVisible());
    QCOMPARE(page.hint()->text(), QString());
}

void tst_CNotice::deleteNotice_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("requested");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("state");

    QTest::newRow("done") << int(KivMessageBox::Ok) << kDone << true << "" << "no notice";
    QTest::newRow("cancelled") << int(KivMessageBox::Cancel) << kDone << false << "" << "notice";
    // Answer 0 is neither Ok nor Cancel, like a box closed from its title bar. It must not send
    // the removal.
    QTest::newRow("closed") << 0 << kDone << false << "" << "notice";
    QTest::newRow("refused") << int(KivMessageBox::Ok) << QByteArray(R"({"success":false,"msg":"无权限"})") << true
                             << "无权限" << "notice";
    QTest::newRow("no JSON") << int(KivMessageBox::Ok) << kPage << true << "time out" << "notice";
    QTest::newRow("no reply") << int(KivMessageBox::Ok) << kCut << true << "time out" << "notice";
}

void tst_CNotice::deleteNotice()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, reply);
    QFETCH(bool, requested);
    QFETCH(QString, error);
    QFETCH(QString, state);

    signIn(QStringLiteral("demo-room"), QStringLiteral("teacher01"), QStringLiteral("s1"), QStringLiteral("旧公告"));
    this->reply(kRemove, reply);
    Page page;
    QString question;
    bool lockedWhileAsking = false;
    // Captures locals by reference. It records the question shown and whether the top button was
    // disabled while the box was open.
    m_answer = [&](KivMessageBox &box) {
        for (QLabel *l : box.findChildren<QLabel *>()) {
            if (l->text().startsWith(QLatin1String("are you")))
                question = l->text();
        }
        lockedWhileAsking = !page.topButton()->isEnabled();
        return answer;
    };
    page.deleteButton()->click();

    QCOMPARE(question, QStringLiteral("are you want to delete notice"));
    QVERIFY(lockedWhileAsking);
    QCOMPARE(requestsTo(kRemove).size(), requested ? 1 : 0);
    QCOMPARE(page.error()->text(), error);
    QCOMPARE(page.state(), state);
    QVERIFY(page.topButton()->isEnabled());
    // The text stays until the room's echo.
    QCOMPARE(page.notice()->toPlainText(), QStringLiteral("旧公告"));
    if (state == QLatin1String("no notice")) {
        // clearNotice stands for the room's echo of the removal; only then is the text expected to
        // go.
        page.widget.clearNotice();
        QCOMPARE(page.notice()->toPlainText(), QString());
        QCOMPARE(page.state(), state);
    }
}

// Ids holding &, #, = and a space must be percent-encoded. The session even contains
// "&sessionid=", yet must decode to a single sessionid value.
void tst_CNotice::idsEncoded()
{
    const QString room = QStringLiteral("r&1#2 x");
    const QString user = QStringLiteral("u#&=1");
    const QString session = QStringLiteral("s&sessionid=2#");
    signIn(room, user, session, QStringLiteral("有"));
    Page page;
    // Removal comes first, confirmed by the default Ok answer, so requests[0] is the removal and
    // requests[1] the release.
    page.deleteButton()->click();
    page.openEditor();
    page.publish(QStringLiteral("新"));

    const QList<HttpTestServer::Request> requests = m_server.requests();
    QCOMPARE(requests.size(), 2);
    const QByteArray enc = "roomid=" + QUrl::toPercentEncoding(room) + "&userid=" + QUrl::toPercentEncoding(user);
    // The exact order expected is roomid, userid, announcement (release only), sessionid, then
    // client=1.
    QCOMPARE(requests.at(0).path,
             kRemove + "?" + enc + "&sessionid=" + QUrl::toPercentEncoding(session) + "&client=1");
    QCOMPARE(requests.at(1).path, kRelease + "?" + enc + "&announcement=" + QUrl::toPercentEncoding("新")
                                      + "&sessionid=" + QUrl::toPercentEncoding(session) + "&client=1");
    for (const QUrlQuery &query : requestsTo(kRemove) + requestsTo(kRelease)) {
        QCOMPARE(query.queryItemValue("roomid", QUrl::FullyDecoded), room);
        QCOMPARE(query.queryItemValue("userid", QUrl::FullyDecoded), user);
        QCOMPARE(query.allQueryItemValues("sessionid", QUrl::FullyDecoded), QStringList{session});
    }
}

void tst_CNotice::removeEchoWhileEditing()
{
    signIn(QStringLiteral("demo-room"), QStringLiteral("teacher01"), QStringLiteral("s1"), QStringLiteral("旧公告"));
    Page page;
    page.openEditor();
    // Opening the editor fills it with the current announcement.
    QCOMPARE(page.editor()->toPlainText(), QStringLiteral("旧公告"));
    page.editor()->setPlainText(QStringLiteral("新的文字"));
    // A removal echo while editing clears the shown notice but keeps the draft and the editing
    // state.
    page.widget.clearNotice();
    QCOMPARE(page.state(), QStringLiteral("editing"));
    QCOMPARE(page.editor()->toPlainText(), QStringLiteral("新的文字"));
    QCOMPARE(page.notice()->toPlainText(), QString());
    // Nothing is left to go back to.
    page.child<QToolButton>("toolButton_cancel")->click();
    QCOMPARE(page.state(), QStringLiteral("no notice"));
}

// A cut reply is reported as a time-out. The echo that follows must still update the notice while
// the editor stays open, leaving the page mixed until cancel.
void tst_CNotice::releaseEchoAfterTimeOut()
{
    reply(kRelease, kCut);
    Page page;
    page.openEditor();
    page.publish(QStringLiteral("通知"));
    QCOMPARE(page.hint()->text(), QStringLiteral("time out"));
    QCOMPARE(page.state(), QStringLiteral("editing"));
    // The server did act after all: its echo reaches the page.
    page.widget.setNotice(QStringLiteral("通知"));
    QCOMPARE(page.notice()->toPlainText(), QStringLiteral("通知"));
    QVERIFY(page.child("writeNoticeWidget")->isVisible());
    QVERIFY(page.topButton()->isVisible());
    QCOMPARE(page.topButton()->text(), QStringLiteral("editNotice"));
    page.child<QToolButton>("toolButton_cancel")->click();
    QCOMPARE(page.state(), QStringLiteral("notice"));
}

// Cancel discards the edit, empties the editor, keeps the shown notice and sends nothing.
void tst_CNotice::cancel()
{
    signIn(QStringLiteral("demo-room"), QStringLiteral("teacher01"), QStringLiteral("s1"), QStringLiteral("abc"));
    Page page;
    page.openEditor();
    QTextCursor cursor = page.editor()->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.deletePreviousChar();
    page.editor()->setTextCursor(cursor);
    page.child<QToolButton>("toolButton_cancel")->click();
    QCOMPARE(page.state(), QStringLiteral("notice"));
    QCOMPARE(page.notice()->toPlainText(), QStringLiteral("abc"));
    QCOMPARE(page.editor()->toPlainText(), QString());
    QCOMPARE(m_server.requestCount(), 0);

    // Without a notice, cancel goes back to the empty page.
    signIn(QStringLiteral("demo-room"), QStringLiteral("teacher01"), QStringLiteral("s1"), QString());
    Page empty;
    empty.openEditor();
    empty.editor()->setPlainText(QStringLiteral("draft"));
    empty.child<QToolButton>("toolButton_cancel")->click();
    QCOMPARE(empty.state(), QStringLiteral("no notice"));
}

void tst_CNotice::hoverLook()
{
    signIn(QStringLiteral("demo-room"), QStringLiteral("teacher01"), QStringLiteral("s1"), QStringLiteral("abc"));
    Page page;
    QPushButton *remove = page.deleteButton();
    QVERIFY(remove);
    QCOMPARE(remove->size(), QSize(60, 22));
    // The button is expected at the right edge of the notice's size hint. Its y is 122 − 22 − 5 =
    // 95, bottom-aligned with a 5-pixel gap.
    QCOMPARE(remove->pos(), QPoint(page.notice()->sizeHint().width() - 60, 122 - 22 - 5));

    // Enter shows the button and lightens the background; Leave hides it and restores #f0f4ff.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(page.notice(), &enter);
    QVERIFY(remove->isVisible());
    QVERIFY(page.notice()->styleSheet().contains(QStringLiteral("background:#e9efff;")));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(page.notice(), &leave);
    QVERIFY(!remove->isVisible());
    QVERIFY(page.notice()->styleSheet().contains(QStringLiteral("background:#f0f4ff;")));
}

void tst_CNotice::echoOfNoticeFromElsewhere_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short") << QStringLiteral("来自助教") << QStringLiteral("来自助教");
    // One hundred &quot; entities are shown and edited as 100 plain quote marks.
    QTest::newRow("the longest this editor sends") << QStringLiteral("&quot;").repeated(100) << QString(100, '"');
    // Nothing reads that far, and laying it out would freeze the page.
    QTest::newRow("unbounded") << QString(100000, 'n') << QString(600, 'n') + QChar(0x2026);
}

void tst_CNotice::echoOfNoticeFromElsewhere()
{
    QFETCH(QString, received);
    QFETCH(QString, shown);
    Page page;
    page.widget.setNotice(received);
    QCOMPARE(page.state(), QStringLiteral("notice"));
    QCOMPARE(page.notice()->toPlainText(), shown);
    // The editor opens with it.
    page.openEditor();
    QCOMPARE(page.state(), QStringLiteral("editing"));
    QCOMPARE(page.editor()->toPlainText(), shown);
}

void tst_CNotice::echoWhileHidden()
{
    Page page;
    page.widget.hide();
    // A notice set while hidden must show once the page is shown, with its markup as literal text.
    page.widget.setNotice(QStringLiteral("<i>晚上好</i>"));
    page.widget.show();
    QCOMPARE(page.state(), QStringLiteral("notice"));
    QCOMPARE(page.notice()->toPlainText(), QStringLiteral("<i>晚上好</i>"));

    // An echo for a page whose editor was left open while it was hidden.
    page.openEditor();
    // clearNotice while hidden, with the editor open, must land on the empty page with the editor
    // emptied.
    page.widget.hide();
    page.widget.clearNotice();
    page.widget.show();
    QCOMPARE(page.state(), QStringLiteral("no notice"));
    QCOMPARE(page.editor()->toPlainText(), QString());
}

void tst_CNotice::secondPageAfterFirstIsGone()
{
    // QPointer turns null when the frame is destroyed with the first page. The second page must
    // then build and show a frame of its own.
    QPointer<CRedFrame> firstFrame;
    {
        Page first;
        first.openEditor();
        first.editor()->setPlainText(QString(101, 'a'));
        firstFrame = first.frame();
        QVERIFY(firstFrame);
    }
    QVERIFY(!firstFrame);
    Page second;
    second.openEditor();
    second.editor()->setPlainText(QString(101, 'b'));
    QVERIFY(second.frame());
    QVERIFY(second.frame()->isVisible());
    QCOMPARE(second.hint()->text(), QStringLiteral("Maximum 100 characters"));
}

QTEST_MAIN(tst_CNotice)
#include "tst_CNotice.moc"
