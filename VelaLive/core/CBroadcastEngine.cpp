#include "CBroadcastEngine.h"

#include "CSettings.h"

#include <VelaEngineBackend.h>

#include <QCoreApplication>

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>

namespace {

std::atomic<CBroadcastEngine*> s_instance{nullptr};

// Volume reports are received queued, long after the engine's name pointer
// is gone; a small set of source names lives as long as the process.
const char* internedName(const char* name)
{
    static std::mutex mutex;
    static auto* names = new std::unordered_set<std::string>;
    std::lock_guard<std::mutex> lock(mutex);
    return names->emplace(name ? name : "").first->c_str();
}

QString fromUtf8(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

} // namespace

CBroadcastEngine* CBroadcastEngine::instance()
{
    CBroadcastEngine* adapter = s_instance.load();
    if (!adapter) {
        adapter = new CBroadcastEngine;
        s_instance.store(adapter);
        // The engine's threads draw and report through Qt; they must stop
        // while the application still exists, whichever way the program ends.
        qAddPostRoutine(&CBroadcastEngine::releaseEngine);
    }
    return adapter;
}

IBroadcastEngine* CBroadcastEngine::engine()
{
    CBroadcastEngine* adapter = s_instance.load();
    return adapter ? adapter->m_engine : nullptr;
}

void CBroadcastEngine::releaseEngine()
{
    CBroadcastEngine* adapter = s_instance.load();
    if (!adapter || !adapter->m_engine)
        return;
    IBroadcastEngine* engine = adapter->m_engine;
    adapter->m_engine = nullptr;
    IBroadcastEngine::release(engine);
}

CBroadcastEngine::CBroadcastEngine()
    : QObject(nullptr)
{
    // Receivers of the volume and frame signals may connect queued.
    qRegisterMetaType<const char*>("const char*");
    qRegisterMetaType<const Vela::VideoFrame*>("const Vela::VideoFrame*");
    // The environment's choice of media back end goes before the INI's.
    CSettings::exportToEnvironment("VELALIVE_ENGINE_BACKEND", QStringLiteral("Engine/Backend"));
    m_engine = IBroadcastEngine::create(this);
    VelaEngineBackend::onFallback(m_engine, [this](const std::string& reason) {
        const QString text = QString::fromStdString(reason);
        {
            std::lock_guard<std::mutex> lock(m_fallbackMutex);
            m_fallback = text;
        }
        emit signalBackendFallback(text);
    });
}

QString CBroadcastEngine::backendFallback() const
{
    std::lock_guard<std::mutex> lock(m_fallbackMutex);
    return m_fallback;
}

CBroadcastEngine::~CBroadcastEngine()
{
    // The engine reports to this object: it stops before this object goes,
    // and a later instance() makes a new adapter with a new engine.
    CBroadcastEngine* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
    if (IBroadcastEngine* engine = std::exchange(m_engine, nullptr))
        IBroadcastEngine::release(engine);
}

void CBroadcastEngine::OnLoadSources()
{
    emit signalLoadSources();
}

void CBroadcastEngine::OnLogin(int result, const char* text)
{
    emit signalLogin(result, fromUtf8(text));
}

void CBroadcastEngine::OnStartPublish(int result, const char* text)
{
    emit signalStartPublish(result, fromUtf8(text));
}

void CBroadcastEngine::OnStopPublish(int code)
{
    emit signalStopPublish(code);
}

void CBroadcastEngine::OnCreateLiveIdNotify(const char* liveId, const char* text)
{
    emit signalCreateLiveIdNotify(fromUtf8(liveId), fromUtf8(text));
}

void CBroadcastEngine::OnGetPitIdResult(const char* liveId, const char* text)
{
    emit signalGetPitIdResult(fromUtf8(liveId), fromUtf8(text));
}

void CBroadcastEngine::OnRtmpAllNodeTestFinish(const char* nodeIP, int rtmpConnectTime, float bandwidth,
                                               int lost, int mark, int cacheCount, int notRecommend,
                                               bool isMaster)
{
    emit signalRtmpAllNodeTestFinish(fromUtf8(nodeIP), rtmpConnectTime, bandwidth, lost, mark, cacheCount,
                                     notRecommend, isMaster);
}

void CBroadcastEngine::OnActivateAudioSource(const char* name)
{
    emit signalActivateAudioSource(fromUtf8(name));
}

void CBroadcastEngine::OnDeactivateAudioSource(const char* name)
{
    emit signalDeactivatAudioSource(fromUtf8(name));
}

void CBroadcastEngine::OnReconnectStream()
{
    emit signalReconnectStream();
}

void CBroadcastEngine::OnReconnectStreamSuccess()
{
    emit signalReconnectStreamSuccess();
}

void CBroadcastEngine::OnAudioVolume(const char* name, float magnitude, float peak, float peakHold)
{
    emit signalAudioVolume(internedName(name), magnitude, peak, peakHold);
}

void CBroadcastEngine::OnCameraFrame(const char* deviceName, const Vela::VideoFrame* frame)
{
    emit signalCameraFrameCallback(deviceName, frame);
}

void CBroadcastEngine::OnVideoMixerFrame(const Vela::VideoFrame* frame)
{
    emit signalVideoMixerCallback(frame);
}

void CBroadcastEngine::OnThroughputAdaptation(float predicted, int band_width, int bit_rate)
{
    emit signalThroughputAdaptation(predicted, band_width, bit_rate);
}

void CBroadcastEngine::OnStreamTimeout()
{
    emit signalStreamTimeout();
}
