#include "SceneSource.h"

#include <QJsonArray>

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string s(const QJsonValue& value)
{
    return value.toString().toStdString();
}

} // namespace

QJsonObject SceneSource::toJson() const
{
    QJsonObject o;
    o["name"] = q(name);
    o["kind"] = int(kind);
    o["visible"] = visible;
    o["active"] = active;
    o["state"] = state;
    o["transform"] = QJsonArray{transform.x, transform.y, transform.width, transform.height,
                                transform.fitMode, transform.anchor};
    o["imageFile"] = q(imageFile);
    o["text"] = q(text);
    o["streamUrl"] = q(streamUrl);
    o["monitor"] = q(monitor);
    o["window"] = q(window);
    o["area"] = QJsonArray{area[0], area[1], area[2], area[3]};
    o["captureCursor"] = captureCursor;
    o["compatibility"] = compatibility;
    o["deviceId"] = q(deviceId);
    o["deviceName"] = q(deviceName);
    o["resolution"] = q(resolution);
    o["customResolution"] = customResolution;
    o["cameraAudioDeviceId"] = q(cameraAudioDeviceId);
    o["customAudioDevice"] = customAudioDevice;
    o["audioOutputMode"] = audioOutputMode;
    QJsonArray list;
    for (const std::string& file : playlist)
        list.append(q(file));
    o["playlist"] = list;
    o["mediaFile"] = q(mediaFile);
    o["mediaPicture"] = q(mediaPicture);
    o["mediaAudioDevice"] = q(mediaAudioDevice);
    o["repeat"] = repeat;
    o["saveFlag"] = saveFlag;
    o["syncOffset"] = double(syncOffset);
    o["volume"] = double(volume);
    QJsonObject filterObject;
    for (const auto& [filterName, filter] : filters)
        filterObject[q(filterName)] = QJsonObject{{"enabled", filter.enabled},
                                                  {"color", q(filter.color)},
                                                  {"similarity", filter.similarity}};
    o["filters"] = filterObject;
    return o;
}

SceneSource SceneSource::fromJson(const QJsonObject& o)
{
    SceneSource src;
    src.name = s(o["name"]);
    int kind = o["kind"].toInt(Vela::SourceNone);
    src.kind = kind >= 0 && kind < Vela::SourceNone ? Vela::VelaSourceType(kind) : Vela::SourceNone;
    src.visible = o["visible"].toBool(true);
    src.active = o["active"].toBool(true);
    src.state = o["state"].toBool(true);
    QJsonArray t = o["transform"].toArray();
    if (t.size() == 6)
        src.transform = {t[0].toDouble(), t[1].toDouble(), t[2].toDouble(), t[3].toDouble(), t[4].toInt(),
                         t[5].toInt()};
    src.imageFile = s(o["imageFile"]);
    src.text = s(o["text"]);
    src.streamUrl = s(o["streamUrl"]);
    src.monitor = s(o["monitor"]);
    src.window = s(o["window"]);
    QJsonArray a = o["area"].toArray();
    if (a.size() == 4)
        for (int i = 0; i < 4; ++i)
            src.area[i] = a[i].toInt();
    src.captureCursor = o["captureCursor"].toBool(true);
    src.compatibility = o["compatibility"].toBool();
    src.deviceId = s(o["deviceId"]);
    src.deviceName = s(o["deviceName"]);
    src.resolution = s(o["resolution"]);
    src.customResolution = o["customResolution"].toBool();
    src.cameraAudioDeviceId = s(o["cameraAudioDeviceId"]);
    src.customAudioDevice = o["customAudioDevice"].toBool();
    src.audioOutputMode = o["audioOutputMode"].toInt(1);
    for (const QJsonValue& file : o["playlist"].toArray())
        src.playlist.push_back(s(file));
    src.mediaFile = s(o["mediaFile"]);
    src.mediaPicture = s(o["mediaPicture"]);
    src.mediaAudioDevice = s(o["mediaAudioDevice"]);
    src.repeat = o["repeat"].toBool();
    src.saveFlag = o["saveFlag"].toBool();
    src.syncOffset = static_cast<int64_t>(o["syncOffset"].toDouble());
    src.volume = static_cast<float>(o["volume"].toDouble(1.0));
    const QJsonObject filterObject = o["filters"].toObject();
    for (auto it = filterObject.begin(); it != filterObject.end(); ++it) {
        QJsonObject f = it.value().toObject();
        SourceFilter filter;
        filter.enabled = f["enabled"].toBool(true);
        filter.color = f["color"].toString(QStringLiteral("green")).toStdString();
        filter.similarity = f["similarity"].toInt(400);
        src.filters[it.key().toStdString()] = filter;
    }
    src.clockStart = std::chrono::steady_clock::now();
    return src;
}

bool SceneSource::isAudio() const
{
    return kind == Vela::SourceAudioInput || kind == Vela::SourceSound;
}
