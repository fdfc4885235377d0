/*
 * Converts a scene source to and from the JSON object kept in a scene file. toJson writes the
 * saved fields; fromJson reads them back, with missing or mistyped values reading as the struct's
 * defaults. Numbers pass a range check before any cast. Runtime fields such as displayName,
 * editing, paused, positionMs, noiseSuppression and previewWindow are not written, and fromJson
 * restarts the media clock.
 */
#include "SceneSource.h"

#include <QJsonArray>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string s(const QJsonValue& value)
{
    return value.toString().toStdString();
}

// A number of a scene file within [low, high]; anything else (missing, not a
// number, out of range) reads as the fallback, so no cast meets a value its
// type cannot hold.
double number(const QJsonValue& value, double low, double high, double fallback)
{
    if (!value.isDouble())
        return fallback;
    const double d = value.toDouble();
    return std::isfinite(d) && d >= low && d <= high ? d : fallback;
}

// The int bounds widen to double, so a value reaching the cast already lies within them. Fractions
// truncate toward zero, so 2.7 gives 2 and -1.5 gives -1.
int integer(const QJsonValue& value, int low, int high, int fallback)
{
    return int(number(value, low, high, fallback));
}

// Placements beyond this many canvases away are no placement at all.
constexpr double kMaxPlacement = 100.0;
// An audio offset of more than a day is no offset (milliseconds).
constexpr double kMaxSyncOffsetMs = 86400000.0;
// Bounds each area entry: x and y from -32768, width and height from 0, all up to 32768.
constexpr int kMaxAreaSide = 32768;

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
    // Written as a double because JSON numbers are doubles. Reading accepts at most a day either
    // way.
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
    // Any integer from 0 to SourceNone is accepted, and anything else reads as SourceNone.
    src.kind = Vela::VelaSourceType(integer(o["kind"], 0, Vela::SourceNone, Vela::SourceNone));
    src.visible = o["visible"].toBool(true);
    src.active = o["active"].toBool(true);
    src.state = o["state"].toBool(true);
    QJsonArray t = o["transform"].toArray();
    // The box is taken only from exactly six entries, all four box values valid. x and y lie in
    // [-100, 100], width and height in [0, 100]. NaN marks a rejected value, since number never
    // returns one itself. A single bad value keeps the whole default {0, 0, 1, 1, 0, 0}. fitMode
    // and anchor take any int, with 0 as fallback.
    if (t.size() == 6) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        double box[4];
        for (int i = 0; i < 4; ++i)
            box[i] = number(t[i], i < 2 ? -kMaxPlacement : 0.0, kMaxPlacement, nan);
        if (std::none_of(std::begin(box), std::end(box), [](double v) { return std::isnan(v); }))
            src.transform = {box[0], box[1], box[2], box[3], integer(t[4], INT_MIN, INT_MAX, 0),
                             integer(t[5], INT_MIN, INT_MAX, 0)};
    }
    src.imageFile = s(o["imageFile"]);
    src.text = s(o["text"]);
    src.streamUrl = s(o["streamUrl"]);
    src.monitor = s(o["monitor"]);
    src.window = s(o["window"]);
    QJsonArray a = o["area"].toArray();
    // Unlike the transform, each bad entry keeps only its own default; for example, [10, "x", 800,
    // 600] gives {10, 0, 800, 600}.
    if (a.size() == 4)
        for (int i = 0; i < 4; ++i)
            src.area[i] = integer(a[i], i < 2 ? -kMaxAreaSide : 0, kMaxAreaSide, src.area[i]);
    src.captureCursor = o["captureCursor"].toBool(true);
    src.compatibility = o["compatibility"].toBool();
    src.deviceId = s(o["deviceId"]);
    src.deviceName = s(o["deviceName"]);
    src.resolution = s(o["resolution"]);
    src.customResolution = o["customResolution"].toBool();
    src.cameraAudioDeviceId = s(o["cameraAudioDeviceId"]);
    src.customAudioDevice = o["customAudioDevice"].toBool();
    src.audioOutputMode = integer(o["audioOutputMode"], INT_MIN, INT_MAX, 1);
    // Non-string entries become empty strings rather than being skipped.
    for (const QJsonValue& file : o["playlist"].toArray())
        src.playlist.push_back(s(file));
    src.mediaFile = s(o["mediaFile"]);
    src.mediaPicture = s(o["mediaPicture"]);
    src.mediaAudioDevice = s(o["mediaAudioDevice"]);
    src.repeat = o["repeat"].toBool();
    src.saveFlag = o["saveFlag"].toBool();
    // The double truncates toward zero, so 1500.9 ms becomes 1500.
    src.syncOffset = static_cast<int64_t>(number(o["syncOffset"], -kMaxSyncOffsetMs, kMaxSyncOffsetMs, 0));
    // The volume setter's range: 0 to 200 %.
    src.volume = static_cast<float>(number(o["volume"], 0.0, 2.0, 1.0));
    const QJsonObject filterObject = o["filters"].toObject();
    // Each key becomes a filter name. A value that is not an object yields a filter with all
    // defaults: enabled, "green" and a similarity of 400, accepted in 0 to 1000.
    for (auto it = filterObject.begin(); it != filterObject.end(); ++it) {
        QJsonObject f = it.value().toObject();
        SourceFilter filter;
        filter.enabled = f["enabled"].toBool(true);
        filter.color = f["color"].toString(QStringLiteral("green")).toStdString();
        filter.similarity = integer(f["similarity"], 0, 1000, 400);
        src.filters[it.key().toStdString()] = filter;
    }
    // The media clock counts from loading. paused and positionMs are not read, so they stay false
    // and 0.
    src.clockStart = std::chrono::steady_clock::now();
    return src;
}

bool SceneSource::isAudio() const
{
    return kind == Vela::SourceAudioInput || kind == Vela::SourceSound;
}
