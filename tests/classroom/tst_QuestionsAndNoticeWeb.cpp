// Label: web
// The questions page and the announcement page against the local classroom
// service, through the real socket.io page, wired to the hub as the
// right-hand panel wires them: an announcement comes back from the room, a
// viewer's question and the presenter's answers travel through the room,
// and pages made later load both again.
#include "CNotice.h"
#include "VelaRunoOnlineQuestionAnswer.h"

#include "CRoomInfo.h"
#include "KivMessageBox.h"
#include "LocalService.h"
#include "RoomSession.h"
#include "TestDataDir.h"
#include "VelaRunoMessage.h"
#include "VelaRunoOnlineAnswerWidget.h"
#include "VelaRunoOnlineQuestionWidget.h"
#include "WebTestCase.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
const QString kRoom = QStringLiteral("demo-room");

// Texts of the answer lines of a question row, each answer's lines joined.
QStringList answersOf(VelaRunoOnlineQuestionWidget *row)
{
    QStringList out;
    for (auto *answer : row->findChildren<VelaRunoOnlineAnswerWidget *>()) {
        QString text;
        for (QLabel *line : answer->findChildren<QLabel *>()) {
            if (line->objectName() != QLatin1String("roleReplayLabel"))
                text += line->text();
        }
        out << text;
    }
    return out;
}
} // namespace

class tst_QuestionsAndNoticeWeb : public WebTestCase
{
    Q_OBJECT

private:
    TestDataDir m_data;
    LocalService m_service;

    void signIn() const
    {
        signInAtService(m_service, kRoom, QStringLiteral("teacher01"), QStringLiteral("demo"), QStringLiteral("Wang"));
    }

    // Wires a page to the hub as the right-hand panel does.
    static void wire(VelaRunoOnlineQuestionAnswer *page)
    {
        VelaRunoMessage *hub = VelaRunoMessage::instance();
        connect(hub, &VelaRunoMessage::sigSocketIO_question, page, &VelaRunoOnlineQuestionAnswer::appendQuestion);
        connect(hub, &VelaRunoMessage::sigSocketIO_answer, page, &VelaRunoOnlineQuestionAnswer::appendAnswer);
    }
    static void wire(CNotice *page)
    {
        connect(VelaRunoMessage::instance(), &VelaRunoMessage::sigSocketIO_announcement, page,
                [page](const QString &action, const QString &text) {
                    if (action == QLatin1String("release"))
                        page->setNotice(text);
                    else if (action == QLatin1String("remove"))
                        page->clearNotice();
                });
    }

    QJsonArray receivedBy(const QString &person, const QString &action) const
    {
        return m_service.received(kRoom, person, action);
    }

    static QList<VelaRunoOnlineQuestionWidget *> rowsOf(VelaRunoOnlineQuestionAnswer *page)
    {
        return page->findChildren<VelaRunoOnlineQuestionWidget *>();
    }

private slots:
    void initTestCase();
    void announcementComesBack();
    void questionAndAnswers();
    void laterPagesLoadTheHistory();
};

void tst_QuestionsAndNoticeWeb::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    QVERIFY(m_service.changePerson(kRoom, QStringLiteral("student03"), {{"name", "<b>陈晨</b>"}})
                .value(QStringLiteral("ok"))
                .toBool());
    signIn();
    CRoomInfo::instance()->setPublishing(true);
    KivMessageBox::setAnswerFunction([](KivMessageBox &) { return KivMessageBox::Ok; });

    VelaRunoMessage::instance();
    // The hub signs into the room once the room authorises the session.
    QVERIFY(waitUntil([this] { return !m_service.sent(kRoom, QStringLiteral("login")).isEmpty(); }));
}

void tst_QuestionsAndNoticeWeb::announcementComesBack()
{
    CNotice page;
    wire(&page);
    page.show();
    QSignalSpy echoes(VelaRunoMessage::instance(), &VelaRunoMessage::sigSocketIO_announcement);
    auto *editor = page.findChild<QTextEdit *>(QStringLiteral("textEdit"));
    auto *shown = page.findChild<QTextEdit *>(QStringLiteral("showNotice"));

    // The fixture's announcement came with the sign-in; it is replaced.
    QCOMPARE(shown->toPlainText(), QStringLiteral("Welcome to the demo classroom"));
    page.findChild<QPushButton *>(QStringLiteral("PublishNoticeBtn"))->click();
    editor->setPlainText(QStringLiteral("明天 <停课> & \"补课\""));
    page.findChild<QToolButton *>(QStringLiteral("publishBtn"))->click();
    QVERIFY(waitUntil([&] { return echoes.count() == 1; }));
    QCOMPARE(echoes.at(0), QVariantList({"release", "明天 &lt;停课&gt; & &quot;补课&quot;"}));
    QCOMPARE(shown->toPlainText(), QStringLiteral("明天 <停课> & \"补课\""));
    QVERIFY(shown->isVisible());
    QCOMPARE(receivedBy(QStringLiteral("student05"), QStringLiteral("announcement")).last().toObject(),
             QJsonObject({{"action", "release"}, {"announcement", "明天 &lt;停课&gt; & &quot;补课&quot;"}}));

    // Deleted, the room says "remove" and the page empties.
    for (QPushButton *b : shown->findChildren<QPushButton *>())
        b->click();
    QVERIFY(waitUntil([&] { return echoes.count() == 2; }));
    QCOMPARE(echoes.at(1).at(0).toString(), QStringLiteral("remove"));
    QCOMPARE(shown->toPlainText(), QString());
    QVERIFY(page.findChild<QWidget *>(QStringLiteral("noNoticeWidget"))->isVisible());

    // Published again for the pages made later.
    page.findChild<QPushButton *>(QStringLiteral("PublishNoticeBtn"))->click();
    editor->setPlainText(QStringLiteral("下周见"));
    page.findChild<QToolButton *>(QStringLiteral("publishBtn"))->click();
    QVERIFY(waitUntil([&] { return echoes.count() == 3; }));
    QCOMPARE(shown->toPlainText(), QStringLiteral("下周见"));
}

void tst_QuestionsAndNoticeWeb::questionAndAnswers()
{
    VelaRunoOnlineQuestionAnswer page;
    wire(&page);
    page.resize(260, 500);
    page.show();

    QCOMPARE(m_service.sendAs(kRoom, QStringLiteral("student03"), QStringLiteral("question"),
                              QStringLiteral("为什么 <b>天是蓝的</b>?"))
                 .value(QStringLiteral("handled"))
                 .toBool(),
             true);
    QVERIFY(waitUntil([&] { return rowsOf(&page).size() == 1; }));
    VelaRunoOnlineQuestionWidget *row = rowsOf(&page).first();
    QCOMPARE(row->findChild<QLabel *>(QStringLiteral("teacherName"))->toolTip(),
             Qt::convertFromPlainText(QStringLiteral("<b>陈晨</b>")));
    QCOMPARE(row->findChild<QTextEdit *>(QStringLiteral("textEdit_question"))->toPlainText().remove('\n'),
             QStringLiteral("为什么 <b>天是蓝的</b>?"));

    // A public answer from the row comes back as its answer row and reaches every viewer.
    row->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    row->findChild<QTextEdit *>(QStringLiteral("textEdit"))->setPlainText(QStringLiteral("因为散射"));
    row->findChild<QToolButton *>(QStringLiteral("toolButton"))->click();
    QVERIFY(waitUntil([&] { return answersOf(row).size() == 1; }));
    QCOMPARE(answersOf(row), QStringList{"因为散射"});
    QVERIFY(waitUntil([&] { return receivedBy(QStringLiteral("student05"), QStringLiteral("answer")).size() == 1; }));
    auto *lead = row->findChild<VelaRunoOnlineAnswerWidget *>()->findChild<QLabel *>(QStringLiteral("roleReplayLabel"));
    QCOMPARE(lead->text(), QStringLiteral("Wang answer "));
    QVERIFY(lead->styleSheet().contains(QStringLiteral("#0F97E5")));

    // A private one reaches the asker alone, and comes back to the presenter.
    row->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    row->findChild<QCheckBox *>(QStringLiteral("checkBox"))->setChecked(true);
    row->findChild<QTextEdit *>(QStringLiteral("textEdit"))->setPlainText(QStringLiteral("私下说"));
    row->findChild<QToolButton *>(QStringLiteral("toolButton"))->click();
    QVERIFY(waitUntil([&] { return answersOf(row).size() == 2; }));
    QCOMPARE(answersOf(row).last(), QStringLiteral("私下说"));
    QVERIFY(waitUntil([&] { return receivedBy(QStringLiteral("student03"), QStringLiteral("answer")).size() == 2; }));
    QCOMPARE(receivedBy(QStringLiteral("student05"), QStringLiteral("answer")).size(), 1);
}

void tst_QuestionsAndNoticeWeb::laterPagesLoadTheHistory()
{
    VelaRunoOnlineQuestionAnswer page;
    page.resize(260, 500);
    page.show();
    // A row added to the shown page shows itself a moment later.
    QVERIFY(waitUntil([&] {
        return rowsOf(&page).size() == 1 && answersOf(rowsOf(&page).first()).size() == 1
            && rowsOf(&page).first()->isVisible();
    }));
    // The private answer stays with its asker.
    QCOMPARE(answersOf(rowsOf(&page).first()), QStringList{"因为散射"});
    QVERIFY(rowsOf(&page).first()->findChild<QPushButton *>(QStringLiteral("pushButton_notice"))->isVisible());

    // The next sign-in carries the announcement.
    signIn();
    CNotice notice;
    notice.show();
    QCOMPARE(notice.findChild<QTextEdit *>(QStringLiteral("showNotice"))->toPlainText(), QStringLiteral("下周见"));
}

QTEST_MAIN(tst_QuestionsAndNoticeWeb)
#include "tst_QuestionsAndNoticeWeb.moc"
