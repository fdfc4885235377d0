/*
 * Reads stored settings through CSettings and pushes them into the broadcast engine from
 * CBroadcastEngine::engine(); each applier that touches the engine returns at once when there is
 * none. The stored output size comes from storedResolution, which picks the custom or the listed
 * size, and resolutionSides splits it. storedFrameRate and encoderQP fall back to fixed values for
 * out-of-range input. applyVideoEncodeParam, also run by applyEncoderDefaults, shows or hides the
 * dialog's bitrate row through g_settingResizeCallback. GEosNotify tells observers of the audio
 * device names, the capture size and settings changes.
 */
#include "CSystemSettingWindow.h"

#include "AudioSourceNames.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "GEosObserverScheduler.h"

#include <VideoEncodeParam.h>

// Empty until a dialog sets it, so every call site tests it before calling.
std::function<void(bool)> g_settingResizeCallback;

bool CSystemSettingWindow::isDefaultDevice(const char* name)
{
    // Lowering first makes the match case-blind: "Default" and "DEFAULT" both count.
    return QString::fromUtf8(name).toLower() == QLatin1String("default");
}

QVariant CSystemSettingWindow::setting(const QString& key, const QVariant& defaultValue)
{
    return CSettings::instance()->value(key, defaultValue);
}

void CSystemSettingWindow::store(const QString& key, const QVariant& value)
{
    CSettings::instance()->setValue(key, value);
}

QString CSystemSettingWindow::storedResolution()
{
    const QString proportion = setting(QStringLiteral("EncodeParam/Proportion"), QStringLiteral("43")).toString();
    // Any proportion other than "custom", including the default "43", reads the listed size; both
    // keys fall back to "320x240".
    const QString key = proportion == QLatin1String("custom") ? QStringLiteral("EncodeParam/CustomResolution")
                                                              : QStringLiteral("EncodeParam/Resolution");
    return setting(key, QStringLiteral("320x240")).toString();
}

QSize CSystemSettingWindow::resolutionSides(const QString& resolution)
{
    // "1280x720" gives 1280 by 720; "1280" gives 1280 by 0, because the empty second section
    // converts to 0.
    return QSize(resolution.section(QLatin1Char('x'), 0, 0).toInt(), resolution.section(QLatin1Char('x'), 1, 1).toInt());
}

void CSystemSettingWindow::applyAudioDevices()
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    QString micName, micId, speakerName, speakerId;
    // Both names and ids stay empty when the engine reports no current device, which is what the
    // fallbacks below test.
    engine->getCurrentAudioInputDevice([&](const char* name, const char* id) {
        micName = QString::fromUtf8(name);
        micId = QString::fromUtf8(id);
    });
    engine->getCurrentAudioOutputDevice([&](const char* name, const char* id) {
        speakerName = QString::fromUtf8(name);
        speakerId = QString::fromUtf8(id);
    });
    // Routes every media source's audio to the current output device; the name is copied so the
    // inner callback has its own bytes.
    engine->getCurrentAudioOutputDevice([engine](const char* name, const char*) {
        const QByteArray speaker(name);
        engine->enumSources([engine, &speaker](Vela::VelaSourceType kind, const char* source) {
            if (kind == Vela::SourceMedia)
                engine->setMediaAudioDevice(source, speaker.constData());
            return true;
        });
    });
    if (setting(QStringLiteral("Audio/MicIsEnable"), true).toBool() && (micName.isEmpty() || micId.isEmpty())) {
        // Returning true skips "default" entries and goes on; false stops at the first real device
        // after binding it. With "Default" then "USB Mic", USB Mic is bound. When every entry is a
        // default, nothing is bound and micName keeps the last one seen.
        engine->enumAudioInputDevices([&](const char* name, const char* id) {
            micName = QString::fromUtf8(name);
            micId = QString::fromUtf8(id);
            if (isDefaultDevice(name))
                return true;
            engine->setAudioInputDevice(AudioSourceNames::kMicrophone, name, id);
            return false;
        });
    }
    if (setting(QStringLiteral("Audio/SpeakerIsEnable"), true).toBool()
        && (speakerName.isEmpty() || speakerId.isEmpty())) {
        // Only the name is recorded here; the id goes straight to the binding.
        engine->enumAudioOutputDevices([&](const char* name, const char* id) {
            speakerName = QString::fromUtf8(name);
            if (isDefaultDevice(name))
                return true;
            engine->setAudioOutputDevice(AudioSourceNames::kSpeaker, name, id);
            return false;
        });
    }
    GEosNotify("MicChanged", QVariantList{micName, speakerName});
    engine->setOSAudioCapture(setting(QStringLiteral("Audio/OSAudioCapture"), true).toBool());
    // The stored choice holds from the start, as the sync dialog shows it.
    engine->setNoiseSuppression(setting(QStringLiteral("Audio/NoiseSuppression"), false).toBool());
}

void CSystemSettingWindow::applyDesktopOptimization()
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    const bool optimise = setting(QStringLiteral("EncodeParam/DesktopOpt"), false).toBool();
    if (optimise) {
        // When create() yields null, only the engine flag below is set.
        if (std::shared_ptr<VideoEncodeParam> param = VideoEncodeParam::create())
            setDesktopEncoding(*param);
    }
    engine->setDesktopOptimization(optimise);
}

void CSystemSettingWindow::applyResolution()
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    const QSize sides = resolutionSides(storedResolution());
    // Observers get the capture size before the engine takes it; the output and the canvas use the
    // same sides.
    GEosNotify("setAreaCaptureRect", QVariantList{sides.width(), sides.height()});
    engine->setOutputResolution(sides.width(), sides.height());
    engine->setBaseResolution(sides.width(), sides.height());
    engine->setFrameRate(storedFrameRate());
    GEosNotify("changeSettings", QVariantList());
}

int CSystemSettingWindow::storedFrameRate()
{
    const int firstRun = 15;
    bool ok = false;
    const int fps = setting(QStringLiteral("EncodeParam/FrameRate"), firstRun).toInt(&ok);
    // 15 is the default and the fallback: a stored 60 or a non-number both give 15.
    return ok && fps >= 2 && fps <= 30 ? fps : firstRun;
}

void CSystemSettingWindow::applyRecording()
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    engine->setLocalRecordEnabled(setting(QStringLiteral("Record/Use"), false).toBool());
    // With no stored path, an empty folder string is passed.
    engine->setLocalRecordFolder(setting(QStringLiteral("Record/Path"), QString()).toString().toUtf8().constData());
}

void CSystemSettingWindow::applyEncoderDefaults()
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    // Video parameters first, then quality 33 on a parameter object from create(), then a fixed 64
    // audio bitrate.
    applyVideoEncodeParam();
    if (std::shared_ptr<VideoEncodeParam> param = VideoEncodeParam::create())
        param->setQuality(33);
    engine->setAudioBitrate(64);
}

void CSystemSettingWindow::refreshAudioDevices()
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    // A microphone the presenter switched off stays off: re-binding would
    // create it again and put it on air.
    if (setting(QStringLiteral("Audio/MicIsEnable"), true).toBool()) {
        QByteArray micName, micId;
        // The names are copied into byte arrays because they are used after the callback returns.
        const bool haveMic = engine->getCurrentAudioInputDevice([&](const char* name, const char* id) {
            micName = name;
            micId = id;
        });
        if (haveMic)
            engine->setAudioInputDevice(AudioSourceNames::kMicrophone, micName.constData(), micId.constData());
        else
            engine->setSourceActive(AudioSourceNames::kMicrophone, false);
    }

    if (!setting(QStringLiteral("Audio/SpeakerIsEnable"), true).toBool())
        return;
    QByteArray speakerId;
    bool matched = false;
    // The speaker stays on only when the current output id is still in the device list; with no
    // current device, or one that has gone, it is switched off.
    if (engine->getCurrentAudioOutputDevice([&](const char*, const char* id) { speakerId = id; })) {
        engine->enumAudioOutputDevices([&](const char*, const char* id) {
            if (speakerId != id)
                return true;
            matched = true;
            engine->setSourceActive(AudioSourceNames::kSpeaker, true);
            return false;
        });
    }
    if (!matched)
        engine->setSourceActive(AudioSourceNames::kSpeaker, false);
}

void CSystemSettingWindow::applyVideoEncodeParam()
{
    const QString resolution = storedResolution();
    const int roomMaximum = CRoomInfo::instance()->bitrate();
    std::shared_ptr<VideoEncodeParam> param = VideoEncodeParam::create();
    if (!param)
        return;
    // Above 480 lines the bitrate row shows and the bitrate is the lesser of the wanted value and
    // the room cap. Example: 1280x720 in document mode with a cap of 1000 gives 700; outside
    // document mode a stored 450 under a cap of 300 gives 300.
    if (resolutionSides(resolution).height() > 480) {
        if (g_settingResizeCallback)
            g_settingResizeCallback(true);
        param->setRateControl(setting(QStringLiteral("EncodeParam/DesktopOpt"), false).toBool() ? 3 : 0);
        const int wanted = CRoomInfo::instance()->isDocumentMode()
            ? maxBitrateForResolution(resolution)
            : setting(QStringLiteral("EncodeParam/VideoBitrate"), 450).toInt();
        param->setVideoBitrate(qMin(wanted, roomMaximum));
    } else {
        // At 480 lines or fewer the room cap is used directly and the row is hidden.
        param->setRateControl(1);
        param->setVideoBitrate(roomMaximum);
        if (g_settingResizeCallback)
            g_settingResizeCallback(false);
    }
}

void CSystemSettingWindow::setDesktopEncoding(VideoEncodeParam& param)
{
    // encoderQP supplies the first field of the constant-QP record.
    param.setQPConstantParam(std::make_shared<VideoEncodeParam::QPConstantParam>(
        VideoEncodeParam::QPConstantParam{uint8_t(encoderQP()), 0, 50}));
    param.setRateControl(3);
    param.setKeyframeInterval(10);
    param.setPreset("superfast");
}

int CSystemSettingWindow::encoderQP()
{
    bool ok = false;
    const int qp = setting(QStringLiteral("Encoder/QP"), 0).toInt(&ok);
    // The default 0, or 50, gives 33.
    return ok && qp >= 1 && qp <= 49 ? qp : 33;
}

int CSystemSettingWindow::maxBitrateForResolution(const QString& resolution)
{
    const int height = resolutionSides(resolution).height();
    // Heights 576 to 720 inclusive get 700; others, such as 1080 or 480, get the room's bitrate.
    return height >= 576 && height <= 720 ? 700 : CRoomInfo::instance()->bitrate();
}
