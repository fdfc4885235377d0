/*
 * Receives audio-endpoint reports on the notification thread and turns them into GUI-thread work.
 * Each report emits a queued signal that restarts a 500 ms timer, so a burst ends in one
 * signalAudioDeviceUpdate. Each state change is also queued to rebindMediaAudio, which acts only
 * on the engine's current output device. When that device is disabled, every media source is set
 * to "disable". When it turns active and is listed, the sources are bound to it by name.
 */
#include "CMMNotificationClient.h"

#include "CBroadcastEngine.h"
#include "CMMNotificationClientPrivate.h"

#include <QByteArrayList>
#include <QDebug>

namespace {

const char* const kDisable = "disable";

// The first return of the speaker in a run passes the media sources through
// "disable" before binding them again.
bool s_mediaBoundOnce = false;

// Collects the names of media-type sources; the callback returns true so the enumeration continues
// to the end.
QByteArrayList mediaSources(IBroadcastEngine* engine)
{
    QByteArrayList names;
    engine->enumSources([&](Vela::VelaSourceType kind, const char* name) {
        if (kind == Vela::SourceMedia)
            names << QByteArray(name);
        return true;
    });
    return names;
}

} // namespace

CMMNotificationClient::CMMNotificationClient(QObject* parent)
    : QObject(parent)
    , m_private(std::make_unique<CMMNotificationClientPrivate>(this))
{
    // Queued, so the slot runs on this object's thread even though the signal is emitted from the
    // notification thread.
    connect(this, &CMMNotificationClient::signalAsyncAudioDeviceUpdate, this,
            &CMMNotificationClient::slotAsyncAudioDeviceUpdate, Qt::QueuedConnection);
    connect(&m_timer, &QTimer::timeout, this, &CMMNotificationClient::slotTimeout);
}

CMMNotificationClient::~CMMNotificationClient()
{
    m_private->unregisterNotificationCallback();
}

int CMMNotificationClient::registerNotificationCallback()
{
    return m_private->registerNotificationCallback();
}

void CMMNotificationClient::onDeviceChanged()
{
    qDebug() << "audio device notification" << ++m_notifications;
    emit signalAsyncAudioDeviceUpdate();
}

void CMMNotificationClient::onDeviceStateChanged(const char* deviceId, uint32_t newState)
{
    // The engine may be released on the GUI thread at any moment, so the
    // media re-binding runs there, with its own copy of the id.
    const QByteArray id(deviceId);
    QMetaObject::invokeMethod(
        this, [this, id, newState] { rebindMediaAudio(id, newState); }, Qt::QueuedConnection);
}

void CMMNotificationClient::rebindMediaAudio(const QByteArray& deviceId, uint32_t newState)
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    QByteArray speakerId;
    // The id is copied inside the callback. A false return leaves nothing to compare with, so no
    // source is touched.
    if (!engine->getCurrentAudioOutputDevice([&](const char*, const char* id) { speakerId = id; }))
        return;
    if (deviceId != speakerId)
        return;

    if (newState == kEndpointStateDisabled) {
        for (const QByteArray& media : mediaSources(engine))
            engine->setMediaAudioDevice(media.constData(), kDisable);
        return;
    }
    if (newState != kEndpointStateActive)
        return;
    QByteArray speakerName;
    bool listed = false;
    // Returning false stops the enumeration at the matching id; the device's display name, not its
    // id, is what setMediaAudioDevice is given below.
    engine->enumAudioOutputDevices([&](const char* name, const char* id) {
        if (deviceId != id)
            return true;
        speakerName = name;
        listed = true;
        return false;
    });
    if (!listed)
        return;
    const QByteArrayList media = mediaSources(engine);
    if (!s_mediaBoundOnce) {
        for (const QByteArray& source : media)
            engine->setMediaAudioDevice(source.constData(), kDisable);
    }
    s_mediaBoundOnce = true;
    for (const QByteArray& source : media)
        engine->setMediaAudioDevice(source.constData(), speakerName.constData());
}

void CMMNotificationClient::slotAsyncAudioDeviceUpdate()
{
    // Restarting on every report debounces them: reports 100 ms apart keep pushing the timeout
    // back, and the signal goes out 500 ms after the last one.
    if (m_timer.isActive())
        m_timer.stop();
    m_timer.start(500);
}

void CMMNotificationClient::slotTimeout()
{
    m_timer.stop();
    emit signalAudioDeviceUpdate();
}
