// Label: web
#include "CPublishButton.h"

#include "BoxAnswers.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "LocalService.h"
#include "NodejsSocketIO.h"
#include "RoomSession.h"
#include "SendRecorder.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"
#include "VelaRunoMessage.h"
#include "WebTestCase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

const QString kRoom = QStringLiteral("demo-room");

} // namespace

// What the room hears when the presenter goes live: the real page in a real
// web view against the local service, and the engine publishing to its
// ingest port.
class tst_CPublishButtonLive : public WebTestCase
{
    Q_OBJECT

private:
    TestDataDir m_data;
    LocalService m_service;
    BoxAnswers m_boxes;
    std::unique_ptr<CPublishButton> m_button;

    IBroadcastEngine* engine() const { return CBroadcastEngine::engine(); }

    // What this client sent to the room, action by action.
    QList<QJsonObject> sentNamed(const QString& action) const
    {
        QList<QJsonObject> out;
        for (const QJsonValue& value : m_service.sent(kRoom)) {
            const QJsonObject sent = value.toObject();
            if (sent.value(QStringLiteral("action")).toString() == action)
                out << sent;
        }
        return out;
    }

    static QJsonObject payloadOf(const QJsonObject& sent)
    {
        const QJsonValue payload = sent.value(QStringLiteral("payload"));
        return payload.isObject() ? payload.toObject()
                                  : QJsonDocument::fromJson(payload.toString().toUtf8()).object();
    }

    // Signs the engine in with the room as it is set now and fills the room record.
    bool signIn()
    {
        const EngineLogin login = signInThroughEngine("demo-room", "teacher01", "Demo Teacher", "demo");
        if (login.code != 0)
            return false;
        CRoomInfo::instance()->parseLoginResult(login.result);
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(m_service.start());
        m_service.exportAddresses();
        CRoomInfo* room = CRoomInfo::instance();
        room->setRoomId(kRoom);
        room->setUserId(QStringLiteral("teacher01"));
        QVERIFY(signIn());

        VelaRunoMessage* hub = VelaRunoMessage::instance();
        QSignalSpy connected(hub, &VelaRunoMessage::sigSocketIOConnected);
        QVERIFY(waitUntil([&] { return connected.size() >= 1 && !sentNamed(QStringLiteral("login")).isEmpty(); }));
        // Every "room_context" the room gets is then the button's own.
        auto* contextTimer = hub->channel()->findChild<QTimer*>(QStringLiteral("contextTimer"));
        QVERIFY(contextTimer);
        contextTimer->stop();
        QVERIFY(freshRoom(m_service, kRoom));
    }

    void cleanup()
    {
        if (VelaEngine2Control::isPublishing(engine())) {
            engine()->stopPublish();
            QVERIFY(waitUntil([] { return !CRoomInfo::instance()->publishing(); }));
        }
        m_button.reset();
        m_boxes.clear();
        QVERIFY(freshRoom(m_service, kRoom));
    }

    // Live: "room_context" once, then "pi" with the live id every 3000 ms until the stop.
    void liveRoomHearsContextAndHeartbeat()
    {
        m_button = std::make_unique<CPublishButton>();
        m_button->show();
        m_boxes.answers = {KivMessageBox::Cancel};
        SendRecorder sends;
        m_button->click();

        QVERIFY(waitUntil([] { return CRoomInfo::instance()->publishing(); }));
        QVERIFY(VelaEngine2Control::isPublishing(engine()));
        QVERIFY(waitUntil([&] { return sentNamed(QStringLiteral("pi")).size() >= 2; }));
        QCOMPARE(sentNamed(QStringLiteral("room_context")).size(), 1);
        for (const QJsonObject& pi : sentNamed(QStringLiteral("pi")))
            QCOMPARE(payloadOf(pi), (QJsonObject{{QStringLiteral("liveId"), QStringLiteral("live-demo-room")}}));
        const auto heartbeats = sends.named(QStringLiteral("pi"));
        QVERIFY(heartbeats.size() >= 2);
        QVERIFY(!heartbeats.first().buffered);
        QVERIFY(sentNamed(QStringLiteral("change_layout")).isEmpty());

        // The heartbeat ends with the live.
        m_button->click();
        QVERIFY(waitUntil([] { return !CRoomInfo::instance()->publishing(); }));
        const int beats = sends.named(QStringLiteral("pi")).size();
        spin(3500);
        QCOMPARE(sends.named(QStringLiteral("pi")).size(), beats);
    }

    // An open-host document room that is live, with this client holding the
    // stream: the layout message and no heartbeat.
    void openHostStreamHolderSendsLayout()
    {
        const QJsonObject fields{{QStringLiteral("openHostMode"), 1}, {QStringLiteral("module"), 4},
                                 {QStringLiteral("liveStatus"), 1}};
        QVERIFY(m_service.post(QStringLiteral("/_test/rooms/demo-room/set"), QJsonDocument(fields).toJson())
                    .object().value(QStringLiteral("ok")).toBool());
        QVERIFY(signIn());
        CRoomInfo* room = CRoomInfo::instance();
        QVERIFY(room->openHostMode());
        QVERIFY(room->isDocumentMode());
        QVERIFY(room->streamHost());

        m_button = std::make_unique<CPublishButton>();
        m_button->show();
        m_button->click();
        QVERIFY(m_boxes.boxes.isEmpty());
        QVERIFY(waitUntil([&] { return !sentNamed(QStringLiteral("change_layout")).isEmpty(); }));
        QCOMPARE(sentNamed(QStringLiteral("room_context")).size(), 1);
        QCOMPARE(payloadOf(sentNamed(QStringLiteral("change_layout")).first()),
                 (QJsonObject{{QStringLiteral("layout_video_main"), false}}));
        spin(3500);
        QVERIFY(sentNamed(QStringLiteral("pi")).isEmpty());
    }
};

QTEST_MAIN(tst_CPublishButtonLive)
#include "tst_CPublishButtonLive.moc"
