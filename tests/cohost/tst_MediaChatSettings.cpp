// Label: unit
// The STUN server setting from the program's INI file to the media-chat
// library: the presenter's offer, as the handler sends it to the room, has a
// server-reflexive candidate exactly when a STUN server was named and used.
#include "CMultiChatHandler.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "SendRecorder.h"
#include "StunResponder.h"
#include "TestDataDir.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

namespace {
const char kVariable[] = "VELALIVE_STUN_SERVER";
// Key for the STUN server in system.ini under the settings data path. Each row writes it and init
// removes it again.
const QString kKey = QStringLiteral("MediaChat/StunServer");
}

class tst_MediaChatSettings : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    SendRecorder m_sends;

    // Built on every call, so it always follows whatever CSettings::dataPath() returns at that
    // moment.
    static QString iniPath() { return CSettings::dataPath() + QStringLiteral("/system.ini"); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(CBroadcastEngine::instance());
        const QJsonObject reply{{"module", 4},
                                {"name", "Room"},
                                {"user", QJsonObject{{"id", "teacher02"}, {"name", "Li"}, {"sessionId", "s"}}}};
        // Minimal login reply, parsed once for the whole run. It gives CRoomInfo the presenter's
        // own user id before any handler is built.
        CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));
    }

    void init()
    {
        // Clears both sources and the recorded sends, so a value set in one data row can never
        // reach the next row.
        qunsetenv(kVariable);
        QSettings(iniPath(), QSettings::IniFormat).remove(kKey);
        m_sends.clear();
    }

    void stunServerReachesTheOffer_data()
    {
        QTest::addColumn<QString>("ini"); // "responder": the test's STUN server
        QTest::addColumn<QString>("environment");
        QTest::addColumn<bool>("reflexive");
        QTest::newRow("none by default") << QString() << QString() << false;
        QTest::newRow("from the INI file") << "responder" << QString() << true;
        QTest::newRow("blank in the INI file") << "  " << QString() << false;
        // A usable INI server is overridden by an unusable environment value, so no server is
        // contacted.
        QTest::newRow("the environment goes first") << "responder" << "stun://" << false;
        QTest::newRow("a bad INI value is refused") << "turn://127.0.0.1:3478" << QString() << false;
    }

    void stunServerReachesTheOffer()
    {
        QFETCH(QString, ini);
        QFETCH(QString, environment);
        QFETCH(bool, reflexive);
        // Created before the INI value is written, because the "responder" row stores this
        // server's own address.
        StunResponder server;
        if (!ini.isEmpty()) {
            QSettings settings(iniPath(), QSettings::IniFormat);
            // Any other non-empty value, blanks included, is stored verbatim, so the handler sees
            // exactly what a user could type.
            settings.setValue(kKey, ini == QLatin1String("responder") ? server.address() : ini);
        }
        if (!environment.isEmpty())
            qputenv(kVariable, environment.toUtf8());

        // Built only after the INI file and the environment are set for this row.
        CMultiChatHandler handler;
        // Handed to the library, not through the process's environment,
        // which other threads read meanwhile.
        QCOMPARE(qEnvironmentVariable(kVariable), environment);
        // Calling viewer v1 makes the handler send its offer as speak_message sends. The test
        // waits for two of them.
        QVERIFY(handler.callPeer(QStringLiteral("v1"), 1));
        QVERIFY(m_sends.waitFor(QStringLiteral("speak_message"), 2));
        // Leaves time for further speak_message sends, such as late candidates, before the
        // recorded sends are scanned.
        QTest::qWait(100);
        // Expected candidate text: the responder's mapped address and port, followed by "typ
        // srflx".
        const QString mapped =
            QStringLiteral("%1 %2 typ srflx").arg(StunResponder::mappedAddress().toString()).arg(StunResponder::kMappedPort);
        bool found = false;
        for (const SendRecorder::Send &send : m_sends.named(QStringLiteral("speak_message"))) {
            const QJsonObject value = QJsonDocument::fromJson(send.payload.toUtf8()).object();
            // Only payloads whose "event" is empty are searched. Their "data" string must contain
            // the mapped candidate.
            if (value.value("event").toString().isEmpty() && value.value("data").toString().contains(mapped))
                found = true;
        }
        QCOMPARE(found, reflexive);
        // The responder must be asked exactly when the candidate shows up. A reflexive candidate
        // learned from any other server would therefore fail the row.
        QCOMPARE(server.requests() > 0, reflexive);
    }
};

QTEST_MAIN(tst_MediaChatSettings)
#include "tst_MediaChatSettings.moc"
