#pragma once
// Test control of the engine: script the next results, replace the device
// lists, read back the calls made and wait for reports. Not for the program.

#include "IBroadcastEngine.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VelaEngine2Control {

struct Device {
    std::string name;
    std::string id;
};

// Where the system's current microphone or speaker comes from: the list (its
// first entry not named "Default" in any case), a given device that need not
// be listed, or none at all.
enum class CurrentDevice { FollowList, Given, None };

struct Camera {
    std::string name;
    std::string id;
    std::vector<std::string> resolutions;
};

struct Window {
    std::string text;
    std::string value;
};

struct Call {
    std::string name;
    std::vector<std::string> args;
};

// Figures a node test reports for one node instead of measuring it.
struct NodeFigures {
    int connectTimeMs;
    float bandwidth;
    int lost;
    int mark;
    int notRecommend;
};

struct EncoderState {
    int encodeMode;
    int keyframeInterval;
    int videoBitrate;
    int rateControl;
    int quality;
    std::string preset;
    bool hasQp;
    int qp;
    int minQp;
    int maxQp;
};

// The next login reports this result and text without contacting the service.
VELAENGINE2_API void setLoginResult(IBroadcastEngine* engine, int result, const std::string& text);
// The next startPublish reports this result and text without connecting.
VELAENGINE2_API void setStartPublishResult(IBroadcastEngine* engine, int result, const std::string& text);
// The next stopPublish reports this code, or nothing at all when report is false.
VELAENGINE2_API void setStopPublishResult(IBroadcastEngine* engine, int code, bool report = true);
// The next createLiveId reports this live id (empty: the request failed)
// instead of the signed-in room's.
VELAENGINE2_API void setCreateLiveIdResult(IBroadcastEngine* engine, const std::string& liveId);
// The stream is lost for good at once: the connection closes and the stream
// time-out is reported, as after reconnects that all failed.
VELAENGINE2_API void raiseStreamTimeout(IBroadcastEngine* engine);
// The media back end once chosen: "obs" or "standin"; "starting" when libobs
// is still starting after waitMs.
VELAENGINE2_API std::string backendName(IBroadcastEngine* engine, int waitMs);
// getClockNs answers this value from now on instead of the monotonic clock.
VELAENGINE2_API void setClockNs(IBroadcastEngine* engine, int64_t ns);
// Node tests report these figures for the node whose host matches.
VELAENGINE2_API void setNodeFigures(IBroadcastEngine* engine, const std::string& host, const NodeFigures& figures);

VELAENGINE2_API void setAudioInputDevices(IBroadcastEngine* engine, const std::vector<Device>& devices);
VELAENGINE2_API void setAudioOutputDevices(IBroadcastEngine* engine, const std::vector<Device>& devices);
// The current device follows the list until a test gives one or says there is none.
VELAENGINE2_API void setCurrentAudioInputDevice(IBroadcastEngine* engine, CurrentDevice mode,
                                                const Device& device = Device());
VELAENGINE2_API void setCurrentAudioOutputDevice(IBroadcastEngine* engine, CurrentDevice mode,
                                                 const Device& device = Device());
VELAENGINE2_API void setCameras(IBroadcastEngine* engine, const std::vector<Camera>& cameras);
VELAENGINE2_API void setMonitors(IBroadcastEngine* engine, const std::vector<std::string>& monitors);
VELAENGINE2_API void setWindows(IBroadcastEngine* engine, const std::vector<Window>& windows);
// Length the media clock gives a file (files without one play 60 s).
VELAENGINE2_API void setMediaDuration(IBroadcastEngine* engine, const std::string& file, int64_t milliseconds);
// Held, the media clocks stand still and move only through seeks and
// setMediaPosition; released, they follow real time again from where they are.
VELAENGINE2_API void holdMediaClock(IBroadcastEngine* engine, bool hold);
// Puts a media source's clock at that many milliseconds into its file, clamped
// to the file's length: the length itself is the end of the file.
VELAENGINE2_API void setMediaPosition(IBroadcastEngine* engine, const std::string& source, int64_t milliseconds);

// Raise these reports on the engine's report thread for any name, whether or
// not such a source exists, and for any level (above 1, negative, NaN).
VELAENGINE2_API void raiseActivateAudioSource(IBroadcastEngine* engine, const std::string& name);
VELAENGINE2_API void raiseDeactivateAudioSource(IBroadcastEngine* engine, const std::string& name);
VELAENGINE2_API void raiseAudioVolume(IBroadcastEngine* engine, const std::string& name, float magnitude,
                                      float peak, float peakHold);

// The picture the engine last drew into the render window: the mixer's
// picture at the window's size, 0xffRRGGBB pixels row by row from the top.
// count says how many pictures it drew so far; all zero before the first.
struct RenderedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    int count = 0;
};
VELAENGINE2_API RenderedPicture renderedPicture(IBroadcastEngine* engine);
// The bytes the last mask record handed to setMaskData pointed to, copied as
// it was handed over; empty for a record without pixels.
VELAENGINE2_API std::vector<uint8_t> lastMaskPixels(IBroadcastEngine* engine);

// Every interface call made so far, in order, with its arguments as text.
VELAENGINE2_API std::vector<Call> calls(IBroadcastEngine* engine);
VELAENGINE2_API std::vector<Call> callsNamed(IBroadcastEngine* engine, const std::string& name);
VELAENGINE2_API void clearCalls(IBroadcastEngine* engine);

// How many reports of the observer callback (e.g. "OnLogin") have returned.
VELAENGINE2_API int reportCount(IBroadcastEngine* engine, const std::string& callback);
// Waits until at least count reports of that callback have returned.
VELAENGINE2_API bool waitForReport(IBroadcastEngine* engine, const std::string& callback, int count,
                                   int timeoutMs);

// Waits until every report queued so far, by any callback, has returned.
VELAENGINE2_API bool waitForQueuedReports(IBroadcastEngine* engine, int timeoutMs);

// Lines the engine wrote to its log (refused input, unreadable files, lost connections).
VELAENGINE2_API std::vector<std::string> logLines(IBroadcastEngine* engine);

// Where each media source's sound goes, by source name: the device name, or
// empty for no output ("disable", or a name setMediaAudioDevice did not know).
// A media source never routed plays to the current speaker.
VELAENGINE2_API std::map<std::string, std::string> mediaAudioDevices(IBroadcastEngine* engine);

VELAENGINE2_API EncoderState encoderState(IBroadcastEngine* engine);
VELAENGINE2_API bool isPublishing(IBroadcastEngine* engine);
VELAENGINE2_API bool isRecording(IBroadcastEngine* engine);

// What the pushes into one source left since it was added: the frames and
// sound blocks it took, the last frame's size and the last block's level
// (0..1). All zero for a source that took none or does not exist.
struct PushedSource {
    int videoFrames = 0;
    int audioBlocks = 0;
    int lastWidth = 0;
    int lastHeight = 0;
    float lastLevel = 0;
};
VELAENGINE2_API PushedSource pushedSource(IBroadcastEngine* engine, const std::string& name);

} // namespace VelaEngine2Control
