#pragma once
// One source of a scene with every property the engine keeps for it.

#include "VelaTypes.h"

#include <QJsonObject>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SourceFilter {
    bool enabled = true;
    std::string color = "green";
    int similarity = 400;
};

struct SceneSource {
    std::string name;
    Vela::VelaSourceType kind = Vela::SourceNone;
    bool inTemplate = false;
    bool visible = true;
    bool active = true;
    bool state = true;
    bool editing = false;
    Vela::SourceTransform transform{0.0, 0.0, 1.0, 1.0, 0, 0};
    std::string displayName; // the label in place of the name; not saved with the scene

    std::string imageFile;
    std::string text; // what a text source shows
    std::string streamUrl;
    std::string monitor;
    std::string window;
    int area[4] = {0, 0, 640, 480};
    bool captureCursor = true;
    bool compatibility = false;

    // Camera
    std::string deviceId;
    std::string deviceName;
    std::string resolution;
    bool customResolution = false;
    std::string cameraAudioDeviceId;
    bool customAudioDevice = false;
    int audioOutputMode = 1;

    // Media: the clock runs from clockStart while not paused.
    std::vector<std::string> playlist;
    std::string mediaFile;
    std::string mediaPicture;
    std::string mediaAudioDevice;
    bool paused = false;
    bool repeat = false;
    bool saveFlag = false;
    int64_t positionMs = 0;
    std::chrono::steady_clock::time_point clockStart;

    // Audio
    int64_t syncOffset = 0; // milliseconds; later than the picture when positive
    float volume = 1.0f;
    // Set by the engine on what the media back end gets, never saved.
    bool noiseSuppression = false;

    std::map<std::string, SourceFilter> filters;
    uint64_t previewWindow = 0;

    QJsonObject toJson() const;
    static SceneSource fromJson(const QJsonObject& object);
    bool isAudio() const;
};
