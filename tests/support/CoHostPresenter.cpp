/*
 * Builds the presenter's side of co-hosting step by step and tears it down again. start checks the
 * data folder, starts the local service and signs the presenter in. It then marks the room as
 * publishing and stream host, takes the engine at 1280x720, and creates the speaker list and the
 * request panel. Finally it waits until the room has received "speak_enter". open clicks the
 * panel's button and waits for "enable_speak_interaction". What the presenter sent is read back
 * from the service's record of the room, its payloads parsed as JSON.
 */
#include "CoHostPresenter.h"

#include "CBroadcastEngine.h"
#include "CMultiSpeaker.h"
#include "CRoomInfo.h"
#include "RoomSession.h"
#include "VelaRunoFlashWidget.h"
#include "VelaRunoVideoOnlinelistWidget.h"
#include "WebTestCase.h"

#include <QApplication>
#include <QJsonDocument>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <utility>

const QString CoHostPresenter::kRoom = QStringLiteral("test-room");
const QString CoHostPresenter::kPresenter = QStringLiteral("teacher02");
const QString CoHostPresenter::kPassword = QStringLiteral("secret");

CoHostPresenter::CoHostPresenter() = default;

CoHostPresenter::~CoHostPresenter()
{
    stop();
}

bool CoHostPresenter::start()
{
    // Each failing step stores its name in m_failure and makes start return false.
    const auto fail = [this](const char *step) {
        m_failure = QString::fromLatin1(step);
        return false;
    };
    if (!m_data.isValid())
        return fail("no data folder");
    if (!m_service.start())
        return fail("the local service did not start");
    m_service.exportAddresses();
    if (!signInAtService(m_service, kRoom, kPresenter, kPassword).contains(QStringLiteral("user")))
        return fail("the presenter's sign-in was refused");
    CRoomInfo *room = CRoomInfo::instance();
    room->setPublishing(true);
    room->setStreamHost(true);
    // The flag is set before the engine check, so stop releases the engine even when that check
    // fails.
    m_engineTaken = true;
    if (!CBroadcastEngine::instance())
        return fail("no engine");
    CBroadcastEngine::engine()->setBaseResolution(1280, 720);
    m_speaker = std::make_unique<CMultiSpeaker>();
    m_panel = std::make_unique<VelaRunoFlashWidget>();
    m_panel->show();
    // The timers are stopped straight after show, so the caller alone drives talk times and
    // request lifetimes.
    stopPanelTimers();
    // Once the room authorises the channel, the speaker list enters the media chat.
    if (!WebTestCase::waitUntil([this] { return !sentByPresenter(QStringLiteral("speak_enter")).isEmpty(); })) {
        // The failure text includes everything the room received, as JSON, so a test log shows
        // what arrived in place of "speak_enter".
        m_failure = QStringLiteral("no \"speak_enter\" reached the room; it heard: ")
                    + QString::fromUtf8(QJsonDocument(m_service.sent(kRoom)).toJson());
        return false;
    }
    return true;
}

bool CoHostPresenter::open()
{
    QTest::mouseClick(m_panel->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    return WebTestCase::waitUntil(
        [this] { return !sentByPresenter(QStringLiteral("enable_speak_interaction")).isEmpty(); });
}

void CoHostPresenter::stop()
{
    // The panel and speaker list are destroyed before the engine is released, and the service is
    // stopped last.
    m_panel.reset();
    m_speaker.reset();
    // std::exchange clears the flag, so the destructor's stop after an explicit stop releases the
    // engine only once.
    if (std::exchange(m_engineTaken, false))
        CBroadcastEngine::releaseEngine();
    m_service.stop();
}

QList<QJsonObject> CoHostPresenter::sentByPresenter(const QString &action) const
{
    QList<QJsonObject> out;
    for (const QJsonValue &payload : m_service.sent(kRoom, action))
        out << QJsonDocument::fromJson(payload.toString().toUtf8()).object();
    return out;
}

VelaRunoVideoOnlinelistWidget *CoHostPresenter::requestRow(const QString &id) const
{
    auto *list = m_panel->findChild<QListWidget *>(QStringLiteral("listWidget"));
    for (int i = 0; i < list->count(); ++i) {
        // Items whose widget is missing or of another type become null through qobject_cast and
        // are skipped.
        auto *row = qobject_cast<VelaRunoVideoOnlinelistWidget *>(list->itemWidget(list->item(i)));
        if (row && row->userId == id)
            return row;
    }
    return nullptr;
}

void CoHostPresenter::click(VelaRunoVideoOnlinelistWidget *row)
{
    // The row first gets the enter event a real pointer sends before its click.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(row, &enter);
    QTest::mouseClick(row->findChild<QToolButton *>(QStringLiteral("toolButton_accept_2")), Qt::LeftButton);
}

void CoHostPresenter::stopPanelTimers() const
{
    // findChildren searches every level of the panel, so nested timers are stopped too.
    for (QTimer *timer : m_panel->findChildren<QTimer *>())
        timer->stop();
}
