#pragma once

#include <IBroadcastEngine.h>

#include <QObject>
#include <QString>

#include <mutex>

// Owns the process's one broadcast engine and is its observer: every engine
// report becomes a Qt signal, emitted on the engine thread that made it.
class CBroadcastEngine : public QObject, public IBroadcastEngineObserver
{
    Q_OBJECT

public:
    // Created on the first call, on the GUI thread; the program never
    // destroys it. Its engine is released as the application object goes
    // away, or with the adapter should it be destroyed.
    static CBroadcastEngine* instance();
    // The engine, or null while no adapter exists and after releaseEngine().
    static IBroadcastEngine* engine();
    // Stops the engine; no report arrives after this returns.
    static void releaseEngine();
    // Why libobs could not start and the drawn stand-in took its place;
    // empty while the engine runs on libobs or was told to use the stand-in.
    QString backendFallback() const;

    // The engine source that shows the co-host's picture and plays his sound.
    static constexpr char kCoHostSource[] = "mevoz";

signals:
    void signalLoadSources();
    void signalLogin(int result, QString strLoginData);
    void signalStartPublish(int result, QString strStartData);
    void signalStopPublish(int result);
    void signalCreateLiveIdNotify(QString liveid, QString strResData);
    void signalGetPitIdResult(QString liveid, QString strResData);
    void signalRtmpAllNodeTestFinish(QString nodeIP, int rtmpConnectTime, float bandwidth, int lost,
                                     int mark, int cacheCount, int notRecommend, bool isMaster);
    void signalActivateAudioSource(QString srcName);
    void signalDeactivatAudioSource(QString srcName);
    void signalReconnectStream();
    void signalReconnectStreamSuccess();
    // srcName stays valid for the life of the process, so queued receivers may keep it.
    void signalAudioVolume(const char* srcName, float mag, float peak, float peakHold);
    // The frame is valid only while the signal's direct receivers run.
    void signalCameraFrameCallback(const char* device_name, const Vela::VideoFrame* frame);
    void signalVideoMixerCallback(const Vela::VideoFrame* frame);
    void signalThroughputAdaptation(float predicted, int band_width, int bit_rate);
    void signalStreamTimeout();
    // libobs could not start; see backendFallback().
    void signalBackendFallback(QString reason);

private:
    CBroadcastEngine();
    mutable std::mutex m_fallbackMutex;
    QString m_fallback;
    ~CBroadcastEngine() override;

    void OnLoadSources() override;
    void OnLogin(int result, const char* text) override;
    void OnStartPublish(int result, const char* text) override;
    void OnStopPublish(int code) override;
    void OnCreateLiveIdNotify(const char* liveId, const char* text) override;
    void OnGetPitIdResult(const char* liveId, const char* text) override;
    void OnRtmpAllNodeTestFinish(const char* nodeIP, int rtmpConnectTime, float bandwidth, int lost,
                                 int mark, int cacheCount, int notRecommend, bool isMaster) override;
    void OnActivateAudioSource(const char* name) override;
    void OnDeactivateAudioSource(const char* name) override;
    void OnReconnectStream() override;
    void OnReconnectStreamSuccess() override;
    void OnAudioVolume(const char* name, float magnitude, float peak, float peakHold) override;
    void OnCameraFrame(const char* deviceName, const Vela::VideoFrame* frame) override;
    void OnVideoMixerFrame(const Vela::VideoFrame* frame) override;
    void OnThroughputAdaptation(float predicted, int band_width, int bit_rate) override;
    void OnStreamTimeout() override;

    IBroadcastEngine* m_engine = nullptr;
};
