// Label: widget
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "LocalService.h"
#include "LoginWidget.h"
#include "RoomSignIn.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

namespace {
std::vector<std::string> lastCall(const char *name)
{
    const auto calls = VelaEngine2Control::callsNamed(CBroadcastEngine::engine(), name);
    // The result is the arguments of the latest recorded call with that name, or an empty vector
    // when there is none. Tests use the empty case to show that no call was made.
    return calls.empty() ? std::vector<std::string>() : calls.back().args;
}

QString rtmpLog()
{
    QString text;
    // The text of every file in the log/RtmpURLDEBUG folder is joined together. A file that fails
    // to open adds nothing.
    QDirIterator it(CSettings::dataPath() + QStringLiteral("/log/RtmpURLDEBUG"), QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        file.open(QIODevice::ReadOnly);
        text += QString::fromLocal8Bit(file.readAll());
    }
    return text;
}
}

// The login window with the engine stand-in, which signs in against the
// local classroom service unless a test scripts its answer.
class tst_LoginWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void launchUrlKinds();
    void failedSignInKeepsTheForm_data();
    void failedSignInKeepsTheForm();
    void emptyInputsAreRefused();
    void signInAgainstTheService();
    void versionText_data();
    void versionText();
    void versionLineKeepsClearOfTheLogo_data();
    void versionLineKeepsClearOfTheLogo();

private:
    // Widgets are found by their object names in the form, so these helpers break if the form
    // renames them.
    static QLabel *message(LoginWidget &w) { return w.findChild<QLabel *>(QStringLiteral("label")); }
    static QToolButton *button(LoginWidget &w) { return w.findChild<QToolButton *>(QStringLiteral("pushButton")); }
    static QString page(LoginWidget &w)
    {
        return w.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentWidget()->objectName();
    }
    static void fill(LoginWidget &w, const QString &name, const QString &password)
    {
        w.findChild<QLineEdit *>(QStringLiteral("lineEdit_2"))->setText(name);
        w.findChild<QLineEdit *>(QStringLiteral("lineEdit_3"))->setText(password);
    }

    TestDataDir m_data;
    LocalService m_service;
};

void tst_LoginWidget::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_service.start());
    qputenv("VELAENGINE_SERVICE", m_service.url().toString().toUtf8());
    CBroadcastEngine::instance();
    QVERIFY(CBroadcastEngine::engine());
}

void tst_LoginWidget::launchUrlKinds()
{
    LoginWidget w;
    // An empty room part gives −1. User and room only give 0, store the room id and keep the form
    // open with the button enabled.
    QCOMPARE(w.loginFromLaunchUrl(QStringLiteral("velalive://u/r/")), -1);
    QCOMPARE(w.loginFromLaunchUrl(QStringLiteral("velalive://teacher01/demo-room")), 0);
    QCOMPARE(CRoomInfo::instance()->roomId(), QStringLiteral("demo-room"));
    QCOMPARE(page(w), QStringLiteral("perLoginWidget"));
    QVERIFY(button(w)->isEnabled());
}

void tst_LoginWidget::failedSignInKeepsTheForm_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("shown");

    // Scripted results 1 to 4 map to fixed messages. Result 5 shows the service's own reply text,
    // and result 7 leaves the earlier message unchanged. Result 0 with an unusable reply shows the
    // system error.
    QTest::newRow("1 time out") << 1 << "" << "time out";
    QTest::newRow("2 password") << 2 << "" << "password error";
    QTest::newRow("3 system") << 3 << "" << "system error, please waite";
    QTest::newRow("4 host") << 4 << "" << "host is existence";
    QTest::newRow("5 the service's text, as plain text") << 5 << "<b>房间已关闭</b>" << "<b>房间已关闭</b>";
    QTest::newRow("7 unknown leaves the message") << 7 << "" << "earlier message";
    QTest::newRow("reply that is not JSON") << 0 << "<html>busy</html>" << "system error, please waite";
    QTest::newRow("reply without a user") << 0 << R"({"chatHost":"127.0.0.1:1","live":{}})"
                                          << "system error, please waite";
    QTest::newRow("reply that is an array") << 0 << R"([{"user":{}}])" << "system error, please waite";
}

void tst_LoginWidget::failedSignInKeepsTheForm()
{
    QFETCH(int, result);
    QFETCH(QString, reply);
    QFETCH(QString, shown);

    LoginWidget w;
    QSignalSpy signedIn(&w, &LoginWidget::signalLoginResult);
    QCOMPARE(w.loginFromLaunchUrl(QStringLiteral("velalive://teacher01/demo-room")), 0);
    message(w)->setText(QStringLiteral("earlier message"));
    // The name " a b " is trimmed to "a b" and sent percent-encoded as "a%20b". The call record
    // shows the password only as "(hidden)".
    fill(w, QStringLiteral(" a b "), QStringLiteral("pw"));
    // The user id is cleared so the last check can show that a failed sign-in leaves it empty.
    CRoomInfo::instance()->setUserId(QString());

    VelaEngine2Control::setLoginResult(CBroadcastEngine::engine(), result, reply.toStdString());
    // The report count is taken before the click, so the wait below looks for the one report this
    // click causes.
    const int reports = VelaEngine2Control::reportCount(CBroadcastEngine::engine(), "OnLogin");
    QTest::mouseClick(button(w), Qt::LeftButton);
    // During sign-in the button is disabled and the waiting page "logingWidget" is shown.
    QVERIFY(!button(w)->isEnabled());
    QCOMPARE(page(w), QStringLiteral("logingWidget"));
    QCOMPARE(lastCall("login"), (std::vector<std::string>{"demo-room", "teacher01", "a%20b", "(hidden)"}));

    QVERIFY(VelaEngine2Control::waitForReport(CBroadcastEngine::engine(), "OnLogin", reports + 1, 20000));
    QTRY_VERIFY_WITH_TIMEOUT(button(w)->isEnabled(), 20000);
    QCOMPARE(message(w)->text(), shown);
    // Markup in the reply must appear literally, so the label has to use plain text.
    QCOMPARE(message(w)->textFormat(), Qt::PlainText);
    QCOMPARE(page(w), QStringLiteral("perLoginWidget"));
    QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("lineEdit_2"))->isEnabled());
    QCOMPARE(signedIn.count(), 0);
    QVERIFY(CRoomInfo::instance()->userId().isEmpty());
}

void tst_LoginWidget::emptyInputsAreRefused()
{
    LoginWidget w;
    w.loginFromLaunchUrl(QStringLiteral("velalive://teacher01/demo-room"));
    VelaEngine2Control::clearCalls(CBroadcastEngine::engine());

    // A name of only blanks counts as empty. Return in the password field submits the form just as
    // the button does.
    fill(w, QStringLiteral("   "), QStringLiteral("pw"));
    QTest::mouseClick(button(w), Qt::LeftButton);
    QCOMPARE(message(w)->text(), QStringLiteral("please enter name"));
    fill(w, QStringLiteral("name"), QStringLiteral(" "));
    QTest::keyClick(w.findChild<QLineEdit *>(QStringLiteral("lineEdit_3")), Qt::Key_Return);
    QCOMPARE(message(w)->text(), QStringLiteral("please entre password"));

    // Neither refused attempt reached the engine.
    QVERIFY(lastCall("login").empty());
    QCOMPARE(page(w), QStringLiteral("perLoginWidget"));
    QVERIFY(button(w)->isEnabled());
}

void tst_LoginWidget::signInAgainstTheService()
{
    LoginWidget w;
    QSignalSpy signedIn(&w, &LoginWidget::signalLoginResult);
    QCOMPARE(w.loginFromLaunchUrl(QStringLiteral("velalive://teacher01/demo-room/Demo%2520Teacher/demo")), 1);
    QCOMPARE(page(w), QStringLiteral("logingWidget"));
    QCOMPARE(lastCall("login"), (std::vector<std::string>{"demo-room", "teacher01", "Demo%20Teacher", "(hidden)"}));

    QVERIFY(signedIn.wait(20000));
    QCOMPARE(signedIn.count(), 1);
    QCOMPARE(signedIn.first().first().toBool(), true);

    const CRoomInfo *room = CRoomInfo::instance();
    // The expected node is the local service's first ingest port, with node id 1.
    const QString nodeA = QStringLiteral("127.0.0.1:%1").arg(m_service.ingestPorts().first());
    QCOMPARE(room->roomId(), QStringLiteral("demo-room"));
    QCOMPARE(room->userId(), QStringLiteral("teacher01"));
    QCOMPARE(room->userName(), QStringLiteral("Demo Teacher"));
    QCOMPARE(room->chatHost(), m_service.hostPort());
    QVERIFY(!room->sessionId().isEmpty());
    QCOMPARE(room->selectedNodeName(), nodeA);
    QCOMPARE(room->selectedNodeId(), 1);
    QCOMPARE(lastCall("setPublishNode"), std::vector<std::string>{"1"});
    // The chosen node is also written to the RtmpURLDEBUG log.
    QVERIFY(rtmpLog().contains(QStringLiteral("Login get bestNodeIP: %1 bestNodeID: 1").arg(nodeA)));

    // The room's later sign-in for a new session uses the same credentials
    // and is no second sign-in of the window.
    const QString session = room->sessionId();
    // With the calls cleared, an empty setPublishNode record shows that the renewal did not choose
    // a node again.
    VelaEngine2Control::clearCalls(CBroadcastEngine::engine());
    QSignalSpy renewed(RoomSignIn::instance(), &RoomSignIn::sessionRenewed);
    RoomSignIn::instance()->renewSession();
    QVERIFY(renewed.wait(20000));
    QCOMPARE(lastCall("login"), (std::vector<std::string>{"demo-room", "teacher01", "Demo%20Teacher", "(hidden)"}));
    QVERIFY(room->sessionId() != session);
    // Both took the engine's answer queued, in the same turn.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(signedIn.count(), 1);
    QVERIFY(lastCall("setPublishNode").empty());
}

void tst_LoginWidget::versionText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");

    // The file's content is trimmed and put after "V ". An empty file gives "V ", and a missing
    // file gives "V 4.7.0 ".
    QTest::newRow("line ends and blanks removed") << QByteArray("4.7.2\r\n") << true << "V 4.7.2";
    QTest::newRow("empty file") << QByteArray() << true << "V ";
    QTest::newRow("no file") << QByteArray() << false << "V 4.7.0 ";
}

void tst_LoginWidget::versionText()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, present);
    QFETCH(QString, text);

    QTemporaryDir folder;
    if (present) {
        QFile file(folder.filePath(QStringLiteral("version")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QString previous = QDir::currentPath();
    // The version file is read relative to the current directory. That directory is restored
    // before the comparison, so a failed row leaves it unchanged.
    QDir::setCurrent(folder.path());
    const QString shown = LoginWidget::versionText();
    QDir::setCurrent(previous);
    QCOMPARE(shown, text);
}

// The two functions defined below are declared in the class, so the test main and the moc output
// need only those declarations.
QTEST_MAIN(tst_LoginWidget)
#include "tst_LoginWidget.moc"

void tst_LoginWidget::versionLineKeepsClearOfTheLogo_data()
{
    QTest::addColumn<QString>("band");
    QTest::newRow("Chinese system") << ":/longin/LoginBac";
    QTest::newRow("other systems") << ":/longinResources/login/background-en.png";
}

void tst_LoginWidget::versionLineKeepsClearOfTheLogo()
{
    QFETCH(QString, band);

    LoginWidget w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The band is painted from the top-left corner of "widget_2", which
    // also holds the version line.
    const QImage picture(band);
    QVERIFY(!picture.isNull());
    // The label's geometry is relative to its parent, which lines up with the image's pixels
    // because the band is painted from that parent's corner.
    const QRect line = w.findChild<QLabel *>(QStringLiteral("versionLabel"))->geometry();
    int logo = 0;
    int underLine = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // A pixel counts as logo when every channel is above 200. logo > 0 keeps the check
            // from passing on an image with no such pixel.
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200) {
                ++logo;
                if (line.contains(x, y))
                    ++underLine;
            }
        }
    }
    QVERIFY(logo > 0);
    QCOMPARE(underLine, 0);
}
