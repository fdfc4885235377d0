// Label: web
#include "DocSourceManager.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "DocSourceMenuWidget.h"
#include "LocalService.h"
#include "RoomSession.h"
#include "TestDataDir.h"
#include "VelaRunoMessage.h"
#include "WebTestCase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

// Room id used to filter what the local service recorded; it must stay equal to the literal room
// name passed to enterRoomThroughEngine below.
const QString kRoom = QStringLiteral("test-room");

} // namespace

// What the room hears when the presenter of a document room shares the
// desktop while live: the real page in a real web view against the local
// service.
class tst_DocSourceManagerWeb : public WebTestCase
{
    Q_OBJECT

private:
    TestDataDir m_data;
    LocalService m_service;

    // Every change_layout message the service recorded for the room, in arrival order; empty until
    // the page sends one.
    QJsonArray layouts() const { return m_service.sent(kRoom, QStringLiteral("change_layout")); }

    // A payload can be a JSON object or a string holding JSON text; the string is parsed, and text
    // that does not parse to an object yields an empty QJsonObject.
    static QJsonObject asObject(const QJsonValue &payload)
    {
        return payload.isObject() ? payload.toObject() : QJsonDocument::fromJson(payload.toString().toUtf8()).object();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(m_service.start());
        m_service.exportAddresses();
        QVERIFY(CBroadcastEngine::instance());
        CRoomInfo *room = CRoomInfo::instance();
        // The test expects code 0 from the entry, and the room must then be in document mode for
        // the desktop pick to matter.
        QCOMPARE(enterRoomThroughEngine("test-room", "teacher02", "Test%20Teacher", "secret").code, 0);
        QVERIFY(room->isDocumentMode());

        VelaRunoMessage *hub = VelaRunoMessage::instance();
        QSignalSpy connected(hub, &VelaRunoMessage::sigSocketIOConnected);
        // Both the socket connection signal and the recorded login message must be seen before the
        // room is reset for the test.
        QVERIFY(waitUntil([&] {
            return connected.size() >= 1 && !m_service.sent(kRoom, QStringLiteral("login")).isEmpty();
        }));
        QVERIFY(freshRoom(m_service, kRoom));
    }

    void desktopPickedWhileLiveSendsTheLayout()
    {
        // Publishing marks the room as live for the manager; it is switched back off at the end of
        // the test.
        CRoomInfo::instance()->setPublishing(true);
        DocSourceManager manager;
        QRadioButton *desktop = nullptr;
        // The radio is found by its label among every widget of the application; if several carry
        // that label, the last one listed wins.
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *radio = qobject_cast<QRadioButton *>(widget); radio && radio->text() == "desktopCapture")
                desktop = radio;
        QVERIFY(desktop);
        desktop->click();
        QVERIFY(waitUntil([&] { return !layouts().isEmpty(); }));
        // Exactly one layout message is allowed; a repeat after the first would fail here.
        QCOMPARE(layouts().size(), 1);
        // The payload must hold this single key and nothing more.
        QCOMPARE(asObject(layouts().first()), (QJsonObject{{QStringLiteral("layout_video_main"), true}}));
        CRoomInfo::instance()->setPublishing(false);
    }
};

QTEST_MAIN(tst_DocSourceManagerWeb)
#include "tst_DocSourceManagerWeb.moc"
