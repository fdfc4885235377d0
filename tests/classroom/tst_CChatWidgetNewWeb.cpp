// Label: web
// The chat page against the local classroom service, through the real
// socket.io page: what the presenter sends comes back from the room, and a
// simulated viewer's private message is answered to that viewer.
#include "CChatWidgetNew.h"

#include "CRoomInfo.h"
#include "LocalService.h"
#include "RoomSession.h"
#include "RoomSignIn.h"
#include "TestDataDir.h"
#include "VelaRunoMessage.h"
#include "WebTestCase.h"

#include <QComboBox>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
const QString kRoom = QStringLiteral("demo-room");

// The link targets and the image names in a view, in order.
QStringList linksAndImages(QTextBrowser *view)
{
    QStringList out;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                out << QStringLiteral("image ") + format.toImageFormat().name();
            else if (!format.anchorHref().isEmpty() && !format.anchorHref().startsWith(QLatin1String("velauser:")))
                out << QStringLiteral("link ") + format.anchorHref() + QLatin1Char(' ') + it.fragment().text();
        }
    }
    return out;
}
} // namespace

class tst_CChatWidgetNewWeb : public WebTestCase
{
    Q_OBJECT

private:
    TestDataDir m_data;
    LocalService m_service;
    std::unique_ptr<CChatWidgetNew> m_panel;

    // The public view as it is once the event loop has had its turn.
    QTextBrowser *publicView() const
    {
        QCoreApplication::sendPostedEvents(m_panel.get(), QEvent::MetaCall);
        return m_panel->findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    }
    QTextEdit *input() const { return m_panel->findChild<QTextEdit *>(QStringLiteral("textEdit")); }
    QComboBox *recipients() const { return m_panel->findChild<QComboBox *>(QStringLiteral("comboBox_priName")); }

    void send(const QString &text) const
    {
        input()->setPlainText(text);
        m_panel->findChild<QToolButton *>(QStringLiteral("toolButton_send"))->click();
    }

    // What the room delivered to a simulated person, by action.
    QJsonArray receivedBy(const QString &person, const QString &action) const
    {
        return m_service.received(kRoom, person, action);
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sentLineComesBack();
    void privateConversationWithViewer();
    void messageWhileDisconnected();
};

void tst_CChatWidgetNewWeb::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    const QJsonObject reply = signInAtService(m_service, kRoom, QStringLiteral("teacher01"), QStringLiteral("demo"),
                                              QStringLiteral("Wang <b>"));
    QVERIFY(reply.contains(QStringLiteral("user")));
    QCOMPARE(CRoomInfo::instance()->userName(), QStringLiteral("Wang <b>"));
    // How the program signs in again when the restarted service refuses the session.
    RoomSignIn::instance()->setCredentials(kRoom, QStringLiteral("teacher01"),
                                           QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Wang <b>"))),
                                           QStringLiteral("demo"));

    m_panel = std::make_unique<CChatWidgetNew>();
    m_panel->resize(401, 588);
    m_panel->show();
    // The hub signs into the room once the room authorises the session.
    QVERIFY(waitUntil([this] { return !m_service.sent(kRoom, QStringLiteral("login")).isEmpty(); }));
}

void tst_CChatWidgetNewWeb::cleanupTestCase()
{
    m_panel.reset();
}

void tst_CChatWidgetNewWeb::sentLineComesBack()
{
    send(QStringLiteral("look http://example.com/a?b=1 [em1_2]"));
    QVERIFY(waitUntil([this] { return publicView()->toPlainText().contains(QStringLiteral("look")); }));

    // The room got plain text with the address as a link code.
    const QJsonArray chat = m_service.sent(kRoom, QStringLiteral("chat_message"));
    QCOMPARE(chat, QJsonArray({"look [uri_http://example.com/a?b=1] [em1_2]"}));

    QCOMPARE(linksAndImages(publicView()),
             QStringList({"link http://example.com/a?b=1 http://example.com/a?b=1", "image expression/[em1_2].png"}));
    // The presenter's line shows the presenter's own name, as text.
    const QString text = publicView()->toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("Wang <b>")), qPrintable(text));
    QVERIFY2(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d")).match(text).hasMatch(), qPrintable(text));
    // A viewer got the same line.
    const QJsonArray atViewer = receivedBy(QStringLiteral("student02"), QStringLiteral("chat_message"));
    QCOMPARE(atViewer.size(), 1);
    QCOMPARE(atViewer.at(0).toObject().value(QStringLiteral("msg")).toString(), chat.at(0).toString());
}

void tst_CChatWidgetNewWeb::privateConversationWithViewer()
{
    const QJsonObject question{{"fromuserid", "student03"}, {"fromusername", "陈晨"},   {"fromuserrole", "student"},
                               {"touserid", "teacher01"},   {"tousername", "Wang <b>"}, {"msg", "老师，我有问题"},
                               {"time", "9:10:00"}};
    QCOMPARE(m_service.sendAs(kRoom, QStringLiteral("student03"), QStringLiteral("private_chat"), question)
                 .value(QStringLiteral("ok"))
                 .toBool(),
             true);
    QVERIFY(waitUntil([this] { return recipients()->count() == 2; }));
    QCOMPARE(recipients()->itemText(1), QStringLiteral("陈晨"));
    QVERIFY(publicView()->toPlainText().contains(QStringLiteral("老师，我有问题")));
    QVERIFY(publicView()->toPlainText().contains(QStringLiteral("09:10:00")));

    // The presenter answers the viewer privately.
    recipients()->setCurrentIndex(1);
    emit recipients()->activated(1);
    send(QStringLiteral("请讲"));
    QVERIFY(waitUntil([this] { return !receivedBy(QStringLiteral("student03"), "private_chat").isEmpty(); }));
    const QJsonArray answers = receivedBy(QStringLiteral("student03"), QStringLiteral("private_chat"));
    QCOMPARE(answers.size(), 1);
    const QJsonObject answer = QJsonDocument::fromJson(answers.at(0).toString().toUtf8()).object();
    QCOMPARE(answer.value("touserid").toString(), QStringLiteral("student03"));
    QCOMPARE(answer.value("tousername").toString(), QStringLiteral("陈晨"));
    QCOMPARE(answer.value("fromuserid").toString(), QStringLiteral("teacher01"));
    QCOMPARE(answer.value("msg").toString(), QStringLiteral("请讲"));
    // Nobody else got it; the presenter sees the own copy come back.
    QVERIFY(receivedBy(QStringLiteral("student04"), QStringLiteral("private_chat")).isEmpty());
    QVERIFY(waitUntil([this] { return publicView()->toPlainText().contains(QStringLiteral("请讲")); }));
}

void tst_CChatWidgetNewWeb::messageWhileDisconnected()
{
    VelaRunoMessage *hub = VelaRunoMessage::instance();
    recipients()->setCurrentIndex(0);
    emit recipients()->activated(0);
    QVERIFY(freshRoom(m_service, kRoom));
    const quint16 port = m_service.port();
    m_service.stop();
    QVERIFY(waitUntil([hub] { return !hub->isChannelConnected(); }));

    // Sent with Enter and with the button: the text stays as typed, and the
    // presenter is told why.
    QLabel *notice = m_panel->findChild<QLabel *>(QStringLiteral("maxwords"));
    input()->setPlainText(QStringLiteral("back soon"));
    input()->setFocus();
    input()->moveCursor(QTextCursor::End);
    QTest::keyClick(input(), Qt::Key_Return);
    QCOMPARE(input()->toPlainText(), QStringLiteral("back soon"));
    QVERIFY(!notice->text().isEmpty());
    m_panel->findChild<QToolButton *>(QStringLiteral("toolButton_send"))->click();
    QCOMPARE(input()->toPlainText(), QStringLiteral("back soon"));

    QVERIFY(m_service.start({QStringLiteral("--port"), QString::number(port), QStringLiteral("--ingest-port"),
                             QStringLiteral("0")}));
    QVERIFY(waitUntil([this] { return !m_service.sent(kRoom, QStringLiteral("login")).isEmpty(); }, 60000));
    QVERIFY(hub->isChannelConnected());
    // The room is back: the note goes, the text waits to be sent again.
    QVERIFY(notice->text().isEmpty());
    QCOMPARE(input()->toPlainText(), QStringLiteral("back soon"));
    // Nothing of the attempts reached the room; sent again, the text leaves once.
    QVERIFY(m_service.sent(kRoom, QStringLiteral("chat_message")).isEmpty());
    m_panel->findChild<QToolButton *>(QStringLiteral("toolButton_send"))->click();
    QCOMPARE(input()->toPlainText(), QString());
    QVERIFY(notice->text().isEmpty());
    // Whatever the channel still held has reached the room behind this marker.
    VelaRunoMessageIoSendOnlyAction("flush");
    QVERIFY(waitUntil([this] { return !m_service.sent(kRoom, QStringLiteral("flush")).isEmpty(); }));
    QCOMPARE(m_service.sent(kRoom, QStringLiteral("chat_message")), QJsonArray({"back soon"}));
}

QTEST_MAIN(tst_CChatWidgetNewWeb)
#include "tst_CChatWidgetNewWeb.moc"
