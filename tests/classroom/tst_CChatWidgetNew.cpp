// Label: widget
// The chat page with the real hub: messages as the hub emits them, what the
// presenter's input, clicks and menus send (the send observer), and what
// the views show.
#include "CChatWidgetNew.h"

#include "CExpression.h"
#include "CRedFrame.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "SendRecorder.h"
#include "UrlRecorder.h"
#include "VelaRunoMessage.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The login identity used by every test. The name holds markup so that views can be checked to
// show it as text rather than render it.
const QString kOwnId = QStringLiteral("teacher01");
const QString kOwnName = QStringLiteral("Ms <b>Wang</b>");

// A run of text in a message view with its format and a point on it
// (viewport coordinates).
struct Run
{
    QString text;
    QTextCharFormat format;
    QPoint point;
};

// Walks every block and every fragment of the view's document. Fragments split where the format
// changes, so a name link and the text after it come out as separate runs. The point is the centre
// of the cursor rectangle at the fragment's middle: a fragment at position 10 with length 4 gives
// position 12.
QList<Run> runs(QTextBrowser *view)
{
    QList<Run> out;
    QTextDocument *document = view->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCursor cursor(document);
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            out.append({fragment.text(), fragment.charFormat(), view->cursorRect(cursor).center()});
        }
    }
    return out;
}

// The first run whose text contains the text; an empty run when none does.
Run runWith(QTextBrowser *view, const QString &text)
{
    // The empty Run returned on no match has empty text, which callers check with isEmpty.
    for (const Run &run : runs(view)) {
        if (run.text.contains(text))
            return run;
    }
    return Run();
}

// Every <a> is an anchor to the document; a link is one with a target.
bool isLink(const Run &run)
{
    return !run.format.anchorHref().isEmpty();
}

// Keeps only runs that carry an href, in document order. Message tests rely on the sender's name
// coming before any address.
QList<Run> anchors(QTextBrowser *view)
{
    QList<Run> out;
    for (const Run &run : runs(view)) {
        if (isLink(run))
            out.append(run);
    }
    return out;
}

QString nbsp(QString text)
{
    // Views are expected to show spaces in names and texts as no-break spaces (U+00A0), so
    // expected strings pass through this before a search.
    return text.replace(QLatin1Char(' '), QChar(0xa0));
}

QJsonObject json(const QString &text)
{
    // Text that does not parse as a JSON object yields an empty object, so a missing or bad
    // payload compares unequal to any expected record.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Opens a view's name menu at the point as a right click does; while it is
// open, reads its entries and triggers the chosen one (-1: closes it).
// Returns the entries, or nothing when no menu opened.
QStringList rightClick(QTextBrowser *view, const QPoint &point, int choose)
{
    QStringList entries;
    // A zero-interval timer fires in the next event-loop pass. If the handler opens a menu with a
    // blocking exec, that pass happens inside the menu's own loop, while it is the active popup.
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // No active popup when the timer fires means no menu opened, and the entries stay empty.
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            entries << action->text();
        if (choose >= 0)
            menu->actions().at(choose)->trigger();
        menu->close();
    });
    probe.start(0);
    emit view->customContextMenuRequested(point);
    // If no nested loop ran, the timer has not fired yet and is stopped here, so no menu is read.
    probe.stop();
    return entries;
}

} // namespace

class tst_CChatWidgetNew : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and destroyed in cleanup. Each test therefore starts with empty views and
    // a recipient list holding only its first entry.
    std::unique_ptr<CChatWidgetNew> m_panel;

    // The public view as it is once the event loop has had its turn.
    QTextBrowser *publicView() const
    {
        // Queued slot calls are posted to their receiver as MetaCall events. Delivering those
        // pending for the panel lets lines it queued reach the view before it is read.
        QCoreApplication::sendPostedEvents(m_panel.get(), QEvent::MetaCall);
        return m_panel->findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    }
    QTextBrowser *privateView() const { return m_panel->findChild<QTextBrowser *>(QStringLiteral("textBrowser_pri")); }
    QTextEdit *input() const { return m_panel->findChild<QTextEdit *>(QStringLiteral("textEdit")); }
    QComboBox *recipients() const { return m_panel->findChild<QComboBox *>(QStringLiteral("comboBox_priName")); }
    QCheckBox *privateOnly() const { return m_panel->findChild<QCheckBox *>(QStringLiteral("checkBox_priv")); }
    QCheckBox *silenceBox() const { return m_panel->findChild<QCheckBox *>(QStringLiteral("checkBox_slient")); }
    QLabel *maxWords() const { return m_panel->findChild<QLabel *>(QStringLiteral("maxwords")); }
    QToolButton *sendButton() const { return m_panel->findChild<QToolButton *>(QStringLiteral("toolButton_send")); }
    static VelaRunoMessage *hub() { return VelaRunoMessage::instance(); }

    // Searches only the input's direct children, as the broadcast dialog test does. Null means no
    // frame has been made for this input.
    static CRedFrame *frameOf(QWidget *input)
    {
        for (QWidget *child : input->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (auto *frame = dynamic_cast<CRedFrame *>(child))
                return frame;
        }
        return nullptr;
    }

    void type(const QString &text) const
    {
        input()->setFocus();
        // setPlainText replaces the whole text in one change, so the length watch sees the full
        // length at once.
        input()->setPlainText(text);
    }

    void chooseRecipient(int index) const
    {
        recipients()->setCurrentIndex(index);
        // QComboBox emits activated only on user interaction, not on setCurrentIndex. The signal
        // is emitted by hand so the panel's handling of a user choice runs.
        emit recipients()->activated(index);
    }

    void studentSays(const QString &id, const QString &name, const QString &text) const
    {
        emit hub()->sigSocketIO_chatMsg(id, name, text, QStringLiteral("student"), QStringLiteral("10:00:00"));
        // The view shows the line at the end of the event loop's turn.
        QCoreApplication::sendPostedEvents(m_panel.get(), QEvent::MetaCall);
    }

    void studentWhispers(const QString &id, const QString &name, const QString &text) const
    {
        // Addressed to the logged-in user. Unlike studentSays it flushes nothing; callers get the
        // flush through publicView().
        emit hub()->sigSocketIO_priChatMsg(id, name, kOwnId, kOwnName, QStringLiteral("student"), text,
                                           QStringLiteral("10:00:00"));
    }

    // The private message the next send makes, as the observer saw it.
    QJsonObject sendPrivately(const QString &text) const
    {
        // A local recorder sees only this send. Anything other than exactly one private_chat send
        // gives an empty object, so a field read from it is an empty string.
        SendRecorder sends;
        type(text);
        sendButton()->click();
        const auto sent = sends.named(QStringLiteral("private_chat"));
        return sent.size() == 1 ? json(sent.first().payload) : QJsonObject();
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void blankMessagesDropped_data();
    void blankMessagesDropped();
    void publicMessage_data();
    void publicMessage();
    void messageBody();
    void longMessagesCut_data();
    void longMessagesCut();
    void messagesWithinTheLimitShownWhole_data();
    void messagesWithinTheLimitShownWhole();
    void longNamesCut_data();
    void longNamesCut();
    void privateMessageFromStudent();
    void privateEchoAndQuestion();
    void privateViewFiltering();
    void newMessageTip();
    void enterSends();
    void limit_data();
    void limit();
    void enterAtTheLimit_data();
    void enterAtTheLimit();
    void sendText_data();
    void sendText();
    void privateSend();
    void nameLinkOpensConversation();
    void addressLinks_data();
    void addressLinks();
    void silence();
    void userMenu_data();
    void userMenu();
    void userMenuRetargetsPrivateChat();
    void kickOut_data();
    void kickOut();
    void emoticonMenu();
    void secondPanel();
    void linkPriUser_data();
    void linkPriUser();
};

void tst_CChatWidgetNew::initTestCase()
{
    // The login record sets the viewer id and name that the panel uses as its own identity.
    const QJsonObject login{{"user", QJsonObject{{"id", kOwnId}, {"name", kOwnName}, {"sessionId", "s"}}}};
    CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(QJsonDocument(login).toJson()));
    QCOMPARE(CRoomInfo::instance()->viewerId(), kOwnId);
    QVERIFY(hub());
    // The panel sends only while the room has the program.
    hub()->receive(QStringLiteral("authorized"), QString());
    // Every send test below relies on the channel counting as connected from here on.
    QVERIFY(hub()->isChannelConnected());
}

void tst_CChatWidgetNew::init()
{
    m_panel = std::make_unique<CChatWidgetNew>();
    // Fixed size: newMessageTip computes the tip's expected place from this height.
    m_panel->resize(401, 588);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

void tst_CChatWidgetNew::cleanup()
{
    m_panel.reset();
    // kickOut installs an answer function that captures its locals by reference. Resetting it here
    // keeps a later test from calling it after those locals are gone.
    KivMessageBox::setAnswerFunction(nullptr);
}

void tst_CChatWidgetNew::blankMessagesDropped_data()
{
    QTest::addColumn<QString>("msg");
    QTest::addColumn<bool>("shown");

    QTest::newRow("one blank") << " " << false;
    // Only messages made entirely of spaces are dropped. A tab counts as content.
    QTest::newRow("blanks") << "    " << false;
    QTest::newRow("blank and letter") << " a" << true;
    QTest::newRow("tab") << "\t" << true;
}

void tst_CChatWidgetNew::blankMessagesDropped()
{
    QFETCH(QString, msg);
    QFETCH(bool, shown);
    QSignalSpy arrived(m_panel.get(), &CChatWidgetNew::sigRecvNewMessage_changePicture);

    studentSays(QStringLiteral("s1"), QStringLiteral("Li"), msg);
    studentWhispers(QStringLiteral("s1"), QStringLiteral("Li"), msg);

    // A shown row arrives twice, once public and once private, and the signal fires for each: 2.
    // The whisper also adds its sender to the recipient list, making 2 entries.
    QCOMPARE(arrived.count(), shown ? 2 : 0);
    QCOMPARE(publicView()->toPlainText().contains(QStringLiteral("Li")), shown);
    QCOMPARE(recipients()->count(), shown ? 2 : 1);
}

void tst_CChatWidgetNew::publicMessage_data()
{
    QTest::addColumn<QString>("userid");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("shownName"); // as the view shows it
    QTest::addColumn<QString>("colour"); // empty: the view's own colour for a link
    QTest::addColumn<bool>("link");
    QTest::addColumn<QString>("shownTime"); // empty: the current time

    QTest::newRow("publisher shows the own name, escaped")
        << "someone" << "Other" << "publisher" << "9:05:07" << kOwnName << "#0f97e5" << false << "09:05:07";
    QTest::newRow("teacher") << "t2" << "Mr T" << "teacher" << "10:00:00" << nbsp("Mr T") << "#03990b" << true
                             << "10:00:00";
    QTest::newRow("host") << "h1" << "Host" << "host" << "10:00:00" << "Host" << "#03990b" << true << "10:00:00";
    // An empty time is replaced by the current time. The name's markup is shown as text, with
    // no-break spaces.
    QTest::newRow("student") << "s1" << "Li <i>Lei</i>" << "student" << "" << nbsp("Li <i>Lei</i>") << "#666666" << true
                             << "";
    // An unknown role gets a link in the view's own link colour.
    QTest::newRow("unknown role") << "g1" << "Guest" << "guest" << "10:00:00" << "Guest" << "" << true
                                  << "10:00:00";
    // A broadcast has an empty id and shows in orange without a link.
    QTest::newRow("broadcast") << "" << "systemMsg" << "systemMsg" << "" << "systemMsg" << "#f88119" << false << "";
}

void tst_CChatWidgetNew::publicMessage()
{
    QFETCH(QString, userid);
    QFETCH(QString, username);
    QFETCH(QString, role);
    QFETCH(QString, time);
    QFETCH(QString, shownName);
    QFETCH(QString, colour);
    QFETCH(bool, link);
    QFETCH(QString, shownTime);

    // Reading the clock before and after the emit lets the check pass even when the second changes
    // in between.
    const QString before = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    emit hub()->sigSocketIO_chatMsg(userid, username, QStringLiteral("hello <there>"), role, time);
    const QString after = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));

    const Run name = runWith(publicView(), shownName);
    QVERIFY2(!name.text.isEmpty(), qPrintable(publicView()->toPlainText()));
    QCOMPARE(isLink(name), link);
    QCOMPARE(name.format.foreground().color().name(), colour.isEmpty() ? publicView()->palette().link().color().name()
                                                                       : colour);
    if (link) {
        // A user link decodes to a record carrying the sender's id, role and the time it arrived
        // with.
        const QJsonObject record = CChatWidgetNew::decodeUserLink(name.format.anchorHref());
        QCOMPARE(record.value("userid").toString(), userid);
        QCOMPARE(record.value("userRole").toString(), role);
        QCOMPARE(record.value("time").toString(), time);
    }
    const QString text = publicView()->toPlainText();
    if (shownTime.isEmpty())
        QVERIFY2(text.contains(before) || text.contains(after), qPrintable(text));
    else
        QVERIFY(text.contains(shownTime));
    // The body's angle brackets must appear as text, not be taken as a tag.
    const Run body = runWith(publicView(), nbsp(QStringLiteral("hello <there>")));
    QVERIFY2(!body.text.isEmpty(), qPrintable(text));
    // A system text is orange; the other texts keep the view's colour.
    QCOMPARE(body.format.foreground().color().name(), role == "systemMsg"
                                                          ? QStringLiteral("#f88119")
                                                          : publicView()->palette().text().color().name());
}

void tst_CChatWidgetNew::messageBody()
{
    studentSays(QStringLiteral("s1"), QStringLiteral("Li"),
                QStringLiteral("see [uri_http://a.com/x] and [em1_2]x[em1_3] [em12_3] <b>no</b>"));

    const QList<Run> links = anchors(publicView());
    QCOMPARE(links.size(), 2); // the name and the address
    QCOMPARE(links.at(1).text, QStringLiteral("http://a.com/x"));
    QCOMPARE(links.at(1).format.anchorHref(), QStringLiteral("http://a.com/x"));
    // Address links are expected in plain blue, unlike name links.
    QCOMPARE(links.at(1).format.foreground().color(), QColor(Qt::blue));

    QStringList images;
    for (const Run &run : runs(publicView())) {
        if (!run.format.isImageFormat())
            continue;
        const QTextImageFormat image = run.format.toImageFormat();
        images << image.name();
        QCOMPARE(image.width(), 20.0);
        QCOMPARE(image.height(), 20.0);
        // The picture is there: the emoticon folder lies in the program folder.
        const QVariant picture = publicView()->loadResource(QTextDocument::ImageResource, QUrl(image.name()));
        QVERIFY2(!QImage::fromData(picture.toByteArray()).isNull(), qPrintable(image.name()));
    }
    // Only [em1_2] and [em1_3] become pictures, in the order written. [em12_3] stays as text.
    QCOMPARE(images, QStringList({"expression/[em1_2].png", "expression/[em1_3].png"}));
    const QString text = publicView()->toPlainText();
    QVERIFY(text.contains(QStringLiteral("[em12_3]")));
    QVERIFY(text.contains(QStringLiteral(" <b>no</b>"))); // markup stays text
}

void tst_CChatWidgetNew::longMessagesCut_data()
{
    QTest::addColumn<bool>("whispered");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("notShown");
    // U+2026 is the mark appended at a cut.
    const QString mark(QChar(0x2026));
    const QString word(100000, QLatin1Char('w'));
    // 300 letters and the mark. The notShown value of 301 letters proves the cut is exactly at 300
    // units.
    const QString cutWord = QString(300, QLatin1Char('w')) + mark;
    QTest::newRow("one long word") << false << word << cutWord << QString(301, QLatin1Char('w'));
    QTest::newRow("one long word, privately") << true << word << cutWord << QString(301, QLatin1Char('w'));
    // This emoji takes two UTF-16 units. "a" plus 149 emoji is 1 + 298 = 299 units, and the next
    // would end at 301, so it is left out rather than split.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("a pair across the limit") << false << QStringLiteral("a") + emoji.repeated(50000)
                                             << QStringLiteral("a") + emoji.repeated(149) + mark
                                             << emoji.repeated(150);
    // An address that would end past the limit is left out whole.
    QTest::newRow("an address across the limit")
        << false << QString(290, QLatin1Char('a')) + QStringLiteral(" [uri_http://a.com/abcdefghijkl]")
        << QString(290, QLatin1Char('a')) + QStringLiteral(" ") + mark << QStringLiteral("[uri_");
    QTest::newRow("an address across the limit, privately")
        << true << QString(290, QLatin1Char('a')) + QStringLiteral(" [uri_http://a.com/abcdefghijkl]")
        << QString(290, QLatin1Char('a')) + QStringLiteral(" ") + mark << QStringLiteral("[uri_");
    // The unclosed code counts as plain text: 5 units of "[uri_" plus 295 letters make 300 before
    // the mark.
    QTest::newRow("a link code never closed is text")
        << false << QStringLiteral("[uri_") + word << QStringLiteral("[uri_") + QString(295, QLatin1Char('w')) + mark
        << QString(296, QLatin1Char('w'));
}

void tst_CChatWidgetNew::messagesWithinTheLimitShownWhole_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("message"); // as it travels
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<int>("pictures");

    // What the input sends for a text it accepts (300 characters at most).
    const QString address = QStringLiteral("http://a.com/abcdef");
    // 280 letters, a blank and the 19-character address make 300, the limit that the next line
    // checks.
    const QString endingInAddress = QString(280, QLatin1Char('a')) + QLatin1Char(' ') + address;
    QVERIFY(endingInAddress.size() == CChatWidgetNew::kMaxLength);
    QTest::newRow("own message ending in an address")
        << "publisher" << wrapLinks(endingInAddress) << QStringList{address} << 0;
    const QString allAddresses = QStringLiteral("http://a.b ").repeated(27) + QStringLiteral("www");
    QVERIFY(allAddresses.size() == CChatWidgetNew::kMaxLength);
    QStringList many;
    for (int i = 0; i < 27; ++i)
        many << QStringLiteral("http://a.b");
    QTest::newRow("own message of addresses only")
        << "publisher" << wrapLinks(allAddresses) << (many << QStringLiteral("www")) << 0;
    QTest::newRow("own message of emoticons")
        << "publisher" << QStringLiteral("[em1_2]").repeated(42) + QStringLiteral("abcdef") << QStringList() << 42;
    // A picture is shown as one, however long its code.
    QTest::newRow("sixty emoticons from a viewer")
        << "student" << QStringLiteral("[em1_2]").repeated(60) << QStringList() << 60;
}

// Whatever the input accepts is shown whole when it comes back, its codes
// as links and pictures.
void tst_CChatWidgetNew::messagesWithinTheLimitShownWhole()
{
    QFETCH(QString, role);
    QFETCH(QString, message);
    QFETCH(QStringList, addresses);
    QFETCH(int, pictures);

    // Every row arrives under the logged-in id and name, with the row's role.
    emit hub()->sigSocketIO_chatMsg(kOwnId, kOwnName, message, role, QStringLiteral("10:00:00"));

    const QString text = publicView()->toPlainText();
    QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
    // A raw "[uri_" left in the text would mean a code was not turned into a link.
    QVERIFY2(!text.contains(QStringLiteral("[uri_")), qPrintable(text));
    QStringList shownAddresses;
    int shownPictures = 0;
    for (const Run &run : runs(publicView())) {
        if (isLink(run) && !CChatWidgetNew::decodeUserLink(run.format.anchorHref()).isEmpty())
            continue; // the sender's name
        if (isLink(run))
            shownAddresses << run.text;
        // A bool adds 1 for each picture run.
        shownPictures += run.format.isImageFormat();
    }
    QCOMPARE(shownAddresses, addresses);
    QCOMPARE(shownPictures, pictures);
}

void tst_CChatWidgetNew::longNamesCut_data()
{
    QTest::addColumn<bool>("whispered");
    QTest::newRow("public") << false;
    QTest::newRow("private") << true;
}

// A sender's name is shown at most 40 characters long, with a mark.
void tst_CChatWidgetNew::longNamesCut()
{
    QFETCH(bool, whispered);
    const QString name(100000, QLatin1Char('n'));
    if (whispered)
        studentWhispers(QStringLiteral("s1"), name, QStringLiteral("hello"));
    else
        studentSays(QStringLiteral("s1"), name, QStringLiteral("hello"));
    const QString text = publicView()->toPlainText();
    // The 100000-letter name must appear cut to kMaxNameLength letters followed by the mark, and
    // never longer.
    QVERIFY(text.contains(QString(CChatWidgetNew::kMaxNameLength, QLatin1Char('n')) + QChar(0x2026)));
    QVERIFY(!text.contains(QString(CChatWidgetNew::kMaxNameLength + 1, QLatin1Char('n'))));
    // Cutting the name must not drop the message itself.
    QVERIFY(text.contains(QStringLiteral("hello")));
}

// Anyone in the room can send any length: past the sending limit a message
// shows cut, with a mark, and takes no longer than a short one.
void tst_CChatWidgetNew::longMessagesCut()
{
    QFETCH(bool, whispered);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(QString, notShown);
    if (whispered)
        studentWhispers(QStringLiteral("s1"), QStringLiteral("Li"), message);
    else
        studentSays(QStringLiteral("s1"), QStringLiteral("Li"), message);
    const QString text = publicView()->toPlainText();
    // On failure, only the last 400 characters are printed, as the text can be very long.
    QVERIFY2(text.contains(shown), qPrintable(text.right(400)));
    QVERIFY(!text.contains(notShown));
}

void tst_CChatWidgetNew::privateMessageFromStudent()
{
    studentWhispers(QStringLiteral("s1"), QStringLiteral("Li"), QStringLiteral("first"));
    studentWhispers(QStringLiteral("s1"), QStringLiteral("Li"), QStringLiteral("second"));

    // Two whispers from one sender add a single entry, carrying the name as text and the id as
    // data.
    QCOMPARE(recipients()->count(), 2);
    QCOMPARE(recipients()->itemText(1), QStringLiteral("Li"));
    QCOMPARE(recipients()->itemData(1).toString(), QStringLiteral("s1"));
    // Receiving a whisper does not change the current choice from the first entry.
    QCOMPARE(recipients()->currentIndex(), 0);

    const Run sender = runWith(publicView(), QStringLiteral("Li"));
    QVERIFY(isLink(sender));
    QCOMPARE(sender.format.foreground().color().name(), QStringLiteral("#666666"));
    const QJsonObject record = CChatWidgetNew::decodeUserLink(sender.format.anchorHref());
    QCOMPARE(record.value("userid").toString(), QStringLiteral("s1"));
    // The sender link of a whisper also records whom it was sent to.
    QCOMPARE(record.value("toUserId").toString(), kOwnId);
    const Run recipient = runWith(publicView(), kOwnName);
    QVERIFY2(!recipient.text.isEmpty(), qPrintable(publicView()->toPlainText()));
    QVERIFY(!isLink(recipient));
    // The recipient, here the logged-in user, is shown in #0f97e5 without a link.
    QCOMPARE(recipient.format.foreground().color().name(), QStringLiteral("#0f97e5"));
    const QString text = publicView()->toPlainText();
    QVERIFY(text.contains(QStringLiteral("to")) && text.contains(QStringLiteral("say:")));
    // While the first entry is chosen, nothing is placed in the private view.
    QVERIFY(privateView()->toPlainText().isEmpty());

    // A newer partner comes first.
    studentWhispers(QStringLiteral("s2"), QStringLiteral("Han"), QStringLiteral("hi"));
    QCOMPARE(recipients()->itemData(1).toString(), QStringLiteral("s2"));
    // The newer partner takes index 1 and pushes the older one to index 2.
    QCOMPARE(recipients()->itemData(2).toString(), QStringLiteral("s1"));
}

void tst_CChatWidgetNew::privateEchoAndQuestion()
{
    // The presenter's own message comes back to the presenter.
    emit hub()->sigSocketIO_priChatMsg(kOwnId, kOwnName, QStringLiteral("s1"), QStringLiteral("Li"),
                                       QStringLiteral("publisher"), QStringLiteral("answer"),
                                       QStringLiteral("10:00:00"));
    // In an echo of one's own whisper, the partner's name is grey and not a link, and the partner
    // still joins the list.
    const Run recipient = runWith(publicView(), QStringLiteral("Li"));
    QVERIFY(!isLink(recipient));
    QCOMPARE(recipient.format.foreground().color().name(), QStringLiteral("#666666"));
    QCOMPARE(recipients()->itemData(1).toString(), QStringLiteral("s1"));

    // Filed as sent to the partner: the private view shows it under the own name.
    chooseRecipient(1);
    // Clicking the switch with a partner chosen shows the private view.
    privateOnly()->click();
    QVERIFY(privateView()->isVisible());
    const Run ownName = runWith(privateView(), kOwnName);
    QVERIFY2(!ownName.text.isEmpty(), qPrintable(privateView()->toPlainText()));
    QVERIFY(!isLink(ownName));
    QVERIFY(privateView()->toPlainText().contains(QStringLiteral("answer")));

    // A private question has no recipient: an empty entry joins the list.
    emit hub()->sigSocketIO_priChatMsg(QStringLiteral("s3"), QStringLiteral("Asker"), QString(), QString(),
                                       QString(), QStringLiteral("why?"), QString());
    // The list now holds the first entry, the empty entry and s1: 3 entries. The empty entry is
    // newest, so it sits at index 1.
    QCOMPARE(recipients()->count(), 3);
    QCOMPARE(recipients()->itemText(1), QString());
    QCOMPARE(recipients()->itemData(1).toString(), QString());

    // A message from a user to the same user is no conversation.
    emit hub()->sigSocketIO_priChatMsg(QStringLiteral("s4"), QStringLiteral("Self"), QStringLiteral("s4"),
                                       QStringLiteral("Self"), QStringLiteral("student"), QStringLiteral("x"),
                                       QString());
    // No entry is added for a user writing to themselves.
    QCOMPARE(recipients()->count(), 3);
}

void tst_CChatWidgetNew::privateViewFiltering()
{
    studentWhispers(QStringLiteral("u"), QStringLiteral("U"), QStringLiteral("older"));
    chooseRecipient(1);
    QVERIFY(publicView()->isVisible());
    privateOnly()->click();
    QVERIFY(privateView()->isVisible());
    QVERIFY(publicView()->isHidden());
    QCOMPARE(privateOnly()->toolTip(), QStringLiteral("show cur chat"));
    // A message received before the switch was turned on still shows, so the private view is
    // filled from what is stored for the partner.
    QVERIFY(privateView()->toPlainText().contains(QStringLiteral("older")));

    studentWhispers(QStringLiteral("u"), QStringLiteral("U"), QStringLiteral("from U"));
    studentWhispers(QStringLiteral("v"), QStringLiteral("V"), QStringLiteral("from V"));
    QVERIFY(privateView()->toPlainText().contains(QStringLiteral("from U")));
    // The private view holds only the chosen partner's messages, while the public view keeps every
    // message.
    QVERIFY(!privateView()->toPlainText().contains(QStringLiteral("from V")));
    QVERIFY(publicView()->toPlainText().contains(QStringLiteral("from U")));
    QVERIFY(publicView()->toPlainText().contains(QStringLiteral("from V")));

    // Everyone: the public view, whatever the switch says.
    chooseRecipient(0);
    QVERIFY(publicView()->isVisible());
    QVERIFY(privateView()->isHidden());
    // Choosing the first entry hides the private view without unchecking the switch.
    QVERIFY(privateOnly()->isChecked());
    privateOnly()->click();
    // Unchecking brings back the other tooltip.
    QCOMPARE(privateOnly()->toolTip(), QStringLiteral("show all chat"));
}

void tst_CChatWidgetNew::newMessageTip()
{
    // The tip is taken as the first QToolButton that is a direct child of the panel.
    auto *tip = m_panel->findChild<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(tip);
    QVERIFY(tip->isHidden());
    // 40 lines overflow the view. While it is scrolled to the bottom, new lines keep it there and
    // the tip stays hidden.
    for (int i = 0; i < 40; ++i)
        studentSays(QStringLiteral("s1"), QStringLiteral("Li"), QStringLiteral("line %1").arg(i));
    QScrollBar *bar = publicView()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QVERIFY(tip->isHidden());

    // Once scrolled away from the bottom, a new line shows the tip.
    bar->setValue(0);
    studentSays(QStringLiteral("s1"), QStringLiteral("Li"), QStringLiteral("while scrolled up"));
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->size(), QSize(72, 28));
    // With the panel 588 high, the tip lands at x 200 and y 588 - 28 - 142 = 418. QTRY_COMPARE
    // allows for it being moved later.
    QTRY_COMPARE(tip->pos(), QPoint(272 - 72, m_panel->height() - 28 - 142));

    bar->setValue(bar->maximum());
    QVERIFY(tip->isHidden());

    bar->setValue(0);
    studentSays(QStringLiteral("s1"), QStringLiteral("Li"), QStringLiteral("again"));
    QVERIFY(tip->isVisible());
    // Clicking the tip scrolls to the bottom and hides it.
    tip->click();
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(tip->isHidden());
}

void tst_CChatWidgetNew::enterSends()
{
    SendRecorder sends;
    input()->setFocus();
    QTest::keyClicks(input(), QStringLiteral("hello"));
    QTest::keyClick(input(), Qt::Key_Return);
    // The payload of a public send is the plain text itself, not JSON.
    QCOMPARE(sends.actions(), QStringList{"chat_message"});
    QCOMPARE(sends.sends().at(0).payload, QStringLiteral("hello"));
    // After a send the input is emptied.
    QVERIFY(input()->toPlainText().isEmpty());
    // Nothing shows until the room sends it back.
    QVERIFY(publicView()->toPlainText().isEmpty());

    // Return on an empty input sends nothing and inserts a line break instead.
    QTest::keyClick(input(), Qt::Key_Return);
    QCOMPARE(sends.sends().size(), 1);
    QCOMPARE(input()->toPlainText(), QStringLiteral("\n"));
}

void tst_CChatWidgetNew::limit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sent");

    // 300 units are accepted and 301 are refused.
    QTest::newRow("300") << QString(300, QLatin1Char('a')) << true;
    QTest::newRow("301") << QString(301, QLatin1Char('a')) << false;
    // UTF-16 units: 150 characters outside the basic plane are 300 units.
    QTest::newRow("150 wide characters") << QString::fromUcs4(U"\U0001F600").repeated(150) << true;
    QTest::newRow("151 wide characters") << QString::fromUcs4(U"\U0001F600").repeated(151) << false;
}

void tst_CChatWidgetNew::limit()
{
    QFETCH(QString, text);
    QFETCH(bool, sent);
    SendRecorder sends;

    type(text);
    // A frame is expected to exist for every row, even the accepted one; it is only shown over the
    // limit.
    CRedFrame *frame = frameOf(input());
    QVERIFY(frame);
    QCOMPARE(frame->isVisible(), !sent);
    QCOMPARE(maxWords()->text(), sent ? QString() : QStringLiteral("Max 300 words"));
    if (!sent)
        QCOMPARE(frame->geometry(), QRect(QPoint(0, 0), input()->size()));

    sendButton()->click();
    QCOMPARE(sends.named(QStringLiteral("chat_message")).size(), sent ? 1 : 0);
    // A refused text stays in the input.
    QCOMPARE(input()->toPlainText().isEmpty(), sent);
    if (sent)
        return;

    QTextCursor cursor = input()->textCursor();
    cursor.movePosition(QTextCursor::End);
    // Deleting one character brings the text back to 300, which hides the frame and clears the
    // label.
    cursor.deletePreviousChar();
    QVERIFY(frame->isHidden());
    QVERIFY(maxWords()->text().isEmpty());
}

void tst_CChatWidgetNew::enterAtTheLimit_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("sent");
    QTest::newRow("at the limit") << 300 << true;
    QTest::newRow("over the limit") << 301 << false;
}

// Enter after a text at the limit sends it, and the empty input does not
// look as if the send had failed.
void tst_CChatWidgetNew::enterAtTheLimit()
{
    QFETCH(int, length);
    QFETCH(bool, sent);
    SendRecorder sends;
    type(QString(length, QLatin1Char('a')));
    // Puts the cursor at the end, after the text typed above.
    input()->moveCursor(QTextCursor::End);
    QTest::keyClick(input(), Qt::Key_Return);

    QCOMPARE(sends.named(QStringLiteral("chat_message")).size(), sent ? 1 : 0);
    QCOMPARE(input()->toPlainText().isEmpty(), sent);
    // Over the limit, Return must not send, and the frame and label stay.
    QCOMPARE(frameOf(input())->isVisible(), !sent);
    QCOMPARE(maxWords()->text(), sent ? QString() : QStringLiteral("Max 300 words"));
}

void tst_CChatWidgetNew::sendText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent"); // null: nothing sent

    // Addresses travel wrapped as [uri_...] codes.
    QTest::newRow("address between words") << "look http://a.b/c ok" << "look [uri_http://a.b/c] ok";
    QTest::newRow("address at the end") << "see https://x.org" << "see [uri_https://x.org]";
    // Once one address qualifies, a bare "mms" word is wrapped too, as the expected payload shows.
    QTest::newRow("every prefix once an address qualifies") << "http://a.b mms" << "[uri_http://a.b] [uri_mms]";
    // Neither "www" alone nor an address without a dot after its scheme is wrapped.
    QTest::newRow("www alone stays") << "at www.a.com" << "at www.a.com";
    QTest::newRow("address without a dot stays") << "http://localhost" << "http://localhost";
    // Line breaks travel unchanged when no address is found, but become blanks when one is.
    QTest::newRow("two lines without address") << "one\ntwo" << "one\ntwo";
    QTest::newRow("two lines with address") << "one\nhttp://a.b" << "one [uri_http://a.b]";
    QTest::newRow("trimmed") << "  padded \n" << "padded";
    // Blank-only text is not sent, and the input keeps it unchanged.
    QTest::newRow("white space only") << " \t " << QString();
    QTest::newRow("emoticon code travels as code") << "hi [em1_2]" << "hi [em1_2]";
    QTest::newRow("markup travels as text") << "<b>x</b>" << "<b>x</b>";
}

void tst_CChatWidgetNew::sendText()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    SendRecorder sends;

    type(typed);
    sendButton()->click();
    if (sent.isNull()) {
        QVERIFY(sends.sends().isEmpty());
        QCOMPARE(input()->toPlainText(), typed);
        return;
    }
    QCOMPARE(sends.actions(), QStringList{"chat_message"});
    QCOMPARE(sends.sends().at(0).payload, sent);
}

void tst_CChatWidgetNew::privateSend()
{
    studentWhispers(QStringLiteral("s1"), QStringLiteral("Li"), QStringLiteral("hi"));
    chooseRecipient(1);

    const QString before = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    const QJsonObject message = sendPrivately(QStringLiteral("private words"));
    const QString after = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    const QString time = message.value("time").toString();
    // The time field holds the send time, bracketed by the clock readings around the send.
    QVERIFY2(time == before || time == after, qPrintable(time));
    QJsonObject rest = message;
    rest.remove(QStringLiteral("time"));
    // A private send names both parties, with the sender's role as publisher.
    const QJsonObject expected{{"fromuserid", kOwnId},  {"fromusername", kOwnName}, {"fromuserrole", "publisher"},
                               {"touserid", "s1"},      {"tousername", "Li"},       {"msg", "private words"}};
    QCOMPARE(rest, expected);

    chooseRecipient(0);
    SendRecorder sends;
    type(QStringLiteral("to all"));
    sendButton()->click();
    // Back on the first entry, a send is public again.
    QCOMPARE(sends.actions(), QStringList{"chat_message"});
}

void tst_CChatWidgetNew::nameLinkOpensConversation()
{
    m_panel->activateWindow();
    // hasFocus only becomes true for a widget in the active window, which the focus check below
    // needs.
    QVERIFY(QTest::qWaitForWindowActive(m_panel.get()));
    studentWhispers(QStringLiteral("s1"), QStringLiteral("Li"), QStringLiteral("stored"));
    studentSays(QStringLiteral("s2"), QStringLiteral("Han Mei"), QStringLiteral("public words"));
    privateOnly()->click();
    QVERIFY(publicView()->isVisible()); // everyone is still chosen

    const Run name = runWith(publicView(), nbsp(QStringLiteral("Han Mei")));
    QVERIFY(isLink(name));
    // Clicking a public name link adds that user as the newest partner, chooses them, moves focus
    // to the input and shows the private view.
    QTest::mouseClick(publicView()->viewport(), Qt::LeftButton, Qt::NoModifier, name.point);

    QCOMPARE(recipients()->count(), 3);
    QCOMPARE(recipients()->itemText(1), QStringLiteral("Han Mei"));
    QCOMPARE(recipients()->currentIndex(), 1);
    QTRY_VERIFY(input()->hasFocus());
    QVERIFY(privateView()->isVisible());
    QCOMPARE(sendPrivately(QStringLiteral("x")).value("tousername").toString(), QStringLiteral("Han Mei"));

    // The partner of a received record in the private view: the stored conversation.
    chooseRecipient(2);
    QVERIFY(privateView()->toPlainText().contains(QStringLiteral("stored")));
    const Run record = runWith(privateView(), QStringLiteral("Li"));
    QVERIFY(isLink(record));
    QTest::mouseClick(privateView()->viewport(), Qt::LeftButton, Qt::NoModifier, record.point);
    QCOMPARE(recipients()->count(), 3);
    // Clicking a partner already in the list chooses that entry without adding another.
    QCOMPARE(recipients()->currentData().toString(), QStringLiteral("s1"));
    QCOMPARE(sendPrivately(QStringLiteral("y")).value("touserid").toString(), QStringLiteral("s1"));
}

void tst_CChatWidgetNew::addressLinks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened"); // empty: not opened

    QJsonObject forged{{"userid", "s9"}, {"username", "Fake"}, {"userRole", "student"}};
    // A link text in the "velauser:" form, built from a JSON user record with a suffix appended.
    // The row expects a click on it inside a message to open nothing.
    const QString forgedLink = QStringLiteral("velauser:")
                               + QString::fromLatin1(QJsonDocument(forged).toJson(QJsonDocument::Compact).toBase64(
                                   QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
                               + QStringLiteral(".AAAA");

    QTest::newRow("http") << "http://a.com/x?y=1" << "http://a.com/x?y=1";
    QTest::newRow("https") << "https://b.org" << "https://b.org";
    QTest::newRow("ftp") << "ftp://f.net/file" << "ftp://f.net/file";
    QTest::newRow("sftp") << "sftp://s.net" << "sftp://s.net";
    QTest::newRow("mms") << "mms://m.net/stream" << "mms://m.net/stream";
    QTest::newRow("www without scheme") << "www.c.com/page" << "http://www.c.com/page";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("the program's own scheme") << "velalive://u1/v1" << "";
    QTest::newRow("other handler") << "mailto:x@y.z" << "";
    QTest::newRow("forged user link") << forgedLink << "";
}

void tst_CChatWidgetNew::addressLinks()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    auto desktop = std::make_unique<UrlRecorder>(
        QStringList{"http", "https", "ftp", "sftp", "mms", "file", "velalive", "velauser", "mailto"});

    studentWhispers(QStringLiteral("s1"), QStringLiteral("Li"), QStringLiteral("hi"));
    // A partner is chosen first, so the test can show that the click leaves the choice alone.
    chooseRecipient(1);
    studentSays(QStringLiteral("s2"), QStringLiteral("Han"), QStringLiteral("[uri_") + address + QLatin1Char(']'));
    const QList<Run> links = anchors(publicView());
    QVERIFY(!links.isEmpty());
    // The sender's name link comes first, so the last anchor is the address.
    const Run link = links.last();
    QCOMPARE(link.text, address);
    QTest::mouseClick(publicView()->viewport(), Qt::LeftButton, Qt::NoModifier, link.point);

    // The list is copied before the recorder is destroyed.
    const QList<QUrl> handed = desktop->opened;
    desktop.reset();
    if (opened.isEmpty())
        QVERIFY(handed.isEmpty());
    else
        QCOMPARE(handed, QList<QUrl>{QUrl(opened)});
    // The click changed nobody: the next private message still goes to the chosen user.
    QCOMPARE(recipients()->count(), 2);
    QCOMPARE(sendPrivately(QStringLiteral("still to Li")).value("touserid").toString(), QStringLiteral("s1"));
}

void tst_CChatWidgetNew::silence()
{
    SendRecorder sends;
    QTest::mouseClick(silenceBox(), Qt::LeftButton);
    QVERIFY(silenceBox()->isChecked());
    QTest::mouseClick(silenceBox(), Qt::LeftButton);
    QVERIFY(!silenceBox()->isChecked());
    // Checking sends the silence action and unchecking sends the recover action, each with an
    // empty payload.
    QCOMPARE(sends.actions(), QStringList({"silence_room_chat", "recover_silence_room_chat"}));
    QCOMPARE(sends.sends().at(0).payload, QString());

    sends.clear();
    // The slot's argument runs opposite to the checked state: false checks the box, true unchecks
    // it. Neither call sends anything.
    m_panel->slotSetSlienceCheckBox(false);
    QVERIFY(silenceBox()->isChecked());
    m_panel->slotSetSlienceCheckBox(true);
    QVERIFY(!silenceBox()->isChecked());
    QVERIFY(sends.sends().isEmpty());
}

void tst_CChatWidgetNew::userMenu_data()
{
    QTest::addColumn<QString>("kind");       // what the clicked link belongs to
    QTest::addColumn<QStringList>("entries"); // empty: no menu
    QTest::addColumn<QString>("action");     // sent by the first entry

    // The entry texts are compared exactly, spaces included.
    const QStringList usual{" Gag ", " kickout ", " priMsg "};
    QTest::newRow("student") << "student" << usual << "blacklist_user";
    // For a user on the blacklist, the first entry lifts the gag and sends remove_list.
    QTest::newRow("gagged student") << "gagged" << QStringList{"No Gag", " kickout ", " priMsg "} << "remove_list";
    QTest::newRow("student writing privately") << "private" << usual << "blacklist_user";
    // Teacher names, addresses and plain text open no menu.
    QTest::newRow("teacher") << "teacher" << QStringList() << "";
    QTest::newRow("address") << "address" << QStringList() << "";
    QTest::newRow("no link") << "text" << QStringList() << "";
}

void tst_CChatWidgetNew::userMenu()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, entries);
    QFETCH(QString, action);

    // Marks s-gagged as gagged before any message arrives.
    m_panel->setBlackList({QStringLiteral("s-gagged")});
    const QString id = kind == "gagged" ? QStringLiteral("s-gagged") : QStringLiteral("s1");
    QString target = QStringLiteral("Li");
    if (kind == "private") {
        studentWhispers(id, QStringLiteral("Li"), QStringLiteral("psst"));
    } else if (kind == "teacher") {
        // The teacher is named Li, so the run found below is a teacher's link.
        emit hub()->sigSocketIO_chatMsg(QStringLiteral("t2"), QStringLiteral("Li"), QStringLiteral("x"),
                                        QStringLiteral("teacher"), QString());
    } else if (kind == "address") {
        // Here "Li" appears only inside the address, so the address link is the run right-clicked.
        studentSays(id, QStringLiteral("Zhao"), QStringLiteral("[uri_http://Li.com]"));
        target = QStringLiteral("http://Li.com");
    } else if (kind == "text") {
        studentSays(id, QStringLiteral("Zhao"), QStringLiteral("Li"));
        target = QStringLiteral("Li");
    } else {
        studentSays(id, QStringLiteral("Li"), QStringLiteral("x"));
    }
    Run link = runWith(publicView(), target);
    if (kind == "text")
        link = runs(publicView()).last();
    QVERIFY(!link.text.isEmpty());

    SendRecorder sends;
    QCOMPARE(rightClick(publicView(), link.point, 0), entries);
    if (action.isEmpty()) {
        QVERIFY(sends.sends().isEmpty());
        return;
    }
    QCOMPARE(sends.actions(), QStringList{action});
    // Each user action's payload names only the user's id.
    QCOMPARE(json(sends.sends().at(0).payload), QJsonObject({{"userid", id}}));
}

void tst_CChatWidgetNew::userMenuRetargetsPrivateChat()
{
    studentWhispers(QStringLiteral("u"), QStringLiteral("U"), QStringLiteral("hi"));
    chooseRecipient(1);
    studentSays(QStringLiteral("s"), QStringLiteral("S"), QStringLiteral("x"));
    // The menu is closed without a choice, yet opening it alone is expected to retarget private
    // sends.
    QCOMPARE(rightClick(publicView(), runWith(publicView(), QStringLiteral("S")).point, -1).size(), 3);

    // The menu's user becomes the recipient; the list still shows U.
    QCOMPARE(recipients()->currentText(), QStringLiteral("U"));
    QCOMPARE(sendPrivately(QStringLiteral("to S")).value("touserid").toString(), QStringLiteral("s"));

    // Its private entry opens the conversation as a click on the name does.
    rightClick(publicView(), runWith(publicView(), QStringLiteral("S")).point, 2);
    // The private entry also chooses that user in the list.
    QCOMPARE(recipients()->currentText(), QStringLiteral("S"));
    QCOMPARE(recipients()->currentData().toString(), QStringLiteral("s"));
}

void tst_CChatWidgetNew::kickOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("answer");

    QTest::newRow("confirmed") << "Li" << int(KivMessageBox::Ok);
    QTest::newRow("cancelled") << "Li" << int(KivMessageBox::Cancel);
    // The name's markup and ampersand must appear literally in the question.
    QTest::newRow("name with markup, shown as text") << "<i>Bad</i> & Co" << int(KivMessageBox::Ok);
}

void tst_CChatWidgetNew::kickOut()
{
    QFETCH(QString, name);
    QFETCH(int, answer);
    QString asked;
    Qt::TextFormat format = Qt::AutoText;
    // The message box is not shown. It reads the question label's text and format, then returns
    // the row's answer.
    KivMessageBox::setAnswerFunction([&](KivMessageBox &box) {
        if (auto *label = box.findChild<QLabel *>(QStringLiteral("textLabel"))) {
            asked = label->text();
            format = label->textFormat();
        }
        return answer;
    });
    studentSays(QStringLiteral("s1"), name, QStringLiteral("x"));
    // value(0) gives an empty Run when there is no anchor, so the check fails instead of crashing.
    const Run link = anchors(publicView()).value(0);
    QVERIFY(isLink(link));

    SendRecorder sends;
    // Entry 1 is the kick-out entry.
    rightClick(publicView(), link.point, 1);
    QCOMPARE(asked, QStringLiteral("If you sure[") + name + QStringLiteral("]take out this room?"));
    QCOMPARE(format, Qt::PlainText);
    if (answer != KivMessageBox::Ok) {
        QVERIFY(sends.sends().isEmpty());
        return;
    }
    QCOMPARE(sends.actions(), QStringList{"kick_out"});
    // A confirmed kick-out sends the user's id under the viewerid key.
    QCOMPARE(json(sends.sends().at(0).payload), QJsonObject({{"viewerid", "s1"}}));
}

void tst_CChatWidgetNew::emoticonMenu()
{
    auto *button = m_panel->findChild<QPushButton *>(QStringLiteral("toolButton_expression"));
    auto *menu = m_panel->findChild<QMenu *>(QStringLiteral("expressionMenu"));
    auto *picker = m_panel->findChild<CExpression *>();
    QVERIFY(button && menu && picker);

    QRect shownAt;
    bool pickerShown = false;
    // Using the menu as context, the timer fires inside the menu's loop while it is open. It
    // records the geometry and whether the picker shows, picks a code, then closes the menu.
    QTimer::singleShot(0, menu, [&] {
        shownAt = menu->geometry();
        pickerShown = picker->isVisible();
        emit picker->expressionChoice(QStringLiteral("[em1_3]"));
        menu->close();
    });
    type(QStringLiteral("smile "));
    QTest::mouseClick(button, Qt::LeftButton);
    // The menu opens above the button, at (-8,-130) relative to it, with a size of 146 by 126.
    QCOMPARE(shownAt, QRect(button->mapToGlobal(QPoint(-8, -130)), QSize(146, 126)));
    QVERIFY(pickerShown);
    // The picked code is added after the typed text.
    QCOMPARE(input()->toPlainText(), QStringLiteral("smile [em1_3]"));
    // The pictures of the program folder are offered.
    QVERIFY(picker->findChildren<QLabel *>().size() >= 2);

    SendRecorder sends;
    sendButton()->click();
    // The code travels as typed, not as a picture.
    QCOMPARE(sends.sends().value(0).payload, QStringLiteral("smile [em1_3]"));
}

void tst_CChatWidgetNew::secondPanel()
{
    type(QString(301, QLatin1Char('a')));
    QVERIFY(frameOf(input())->isVisible());
    // Destroys the first panel while its frame is showing.
    m_panel.reset();

    m_panel = std::make_unique<CChatWidgetNew>();
    m_panel->show();
    // A new panel's input has no frame until text is typed, so none carries over from the first
    // panel.
    QVERIFY(!frameOf(input()));
    type(QString(301, QLatin1Char('b')));
    CRedFrame *frame = frameOf(input());
    QVERIFY(frame);
    QVERIFY(frame->isVisible());
    QCOMPARE(maxWords()->text(), QStringLiteral("Max 300 words"));
}

void tst_CChatWidgetNew::linkPriUser_data()
{
    QTest::addColumn<QVariantList>("list");
    QTest::addColumn<QString>("opened"); // empty: nothing changes

    // Lists hold id, name, partner id and partner name. An empty partner opens the asker. For the
    // logged-in user's own line, the partner is opened instead.
    QTest::newRow("asker") << QVariantList{"s5", "Asker", "", ""} << "s5";
    QTest::newRow("presenter's own line") << QVariantList{kOwnId, kOwnName, "s6", "Other"} << "s6";
    // A list of three entries, or an empty list, changes nothing.
    QTest::newRow("three strings") << QVariantList{"s5", "Asker", ""} << "";
    QTest::newRow("empty") << QVariantList{} << "";
}

void tst_CChatWidgetNew::linkPriUser()
{
    QFETCH(QVariantList, list);
    QFETCH(QString, opened);

    // The panel is expected to have handled the notification before the checks below run.
    GEosNotify("linkPriUser", list);
    if (opened.isEmpty()) {
        QCOMPARE(recipients()->count(), 1);
        // With no partner, no private_chat send is made.
        QVERIFY(sendPrivately(QStringLiteral("x")).isEmpty());
        return;
    }
    QCOMPARE(recipients()->count(), 2);
    QCOMPARE(recipients()->currentData().toString(), opened);
    QCOMPARE(sendPrivately(QStringLiteral("x")).value("touserid").toString(), opened);
    // The presenter's own id opens nothing.
    m_panel->startPrivateChat(kOwnId, kOwnName);
    QCOMPARE(recipients()->count(), 2);
}

QTEST_MAIN(tst_CChatWidgetNew)
#include "tst_CChatWidgetNew.moc"
