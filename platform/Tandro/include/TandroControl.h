#pragma once
// Test control of the media-chat library: script failures, read back the
// calls made and what reached each remote stream's renderers. Not for the
// program.

#include "ITandro.h"

#include <string>
#include <vector>

namespace TandroControl {

struct Call {
    std::string name;
    std::vector<std::string> args;
};

// What the library handed to the renderers of one remote stream.
struct Received {
    bool hasVideoRender = false;
    bool hasAudioRender = false;
    int videoFrames = 0;
    int lastWidth = 0;
    int lastHeight = 0;
    int lastByteSize = 0;
    // The last picture read as a test picture: its frame counter, and the
    // luma at the middle of each of the eight bars in its bottom row.
    uint32_t lastFrameNumber = 0;
    std::vector<int> lastBarLuma;
    int audioBlocks = 0;
    // The largest sample of the last sound block.
    int lastAudioPeak = 0;
};

// While set, ITandro::create returns null.
TANDRO_API void setCreateFails(bool fails);
// The next call or answer of this instance reports the error instead of a
// description (and makes no connection).
TANDRO_API void failNextCall(Tandro::ITandro* tandro, int error);
TANDRO_API void failNextAnswer(Tandro::ITandro* tandro, int error);

// Every operation of the instance and of its streams, in order, with its
// arguments as text (streams' operations named "stream.<operation>", the
// stream's id first).
TANDRO_API std::vector<Call> calls(Tandro::ITandro* tandro);
TANDRO_API std::vector<Call> callsNamed(Tandro::ITandro* tandro, const std::string& name);
TANDRO_API void clearCalls(Tandro::ITandro* tandro);

// What reached the renderers of the remote stream with that id so far
// (all zero for an id that never had a stream).
TANDRO_API Received received(Tandro::ITandro* tandro, const std::string& peerId);

// Size of the test picture sent while no frame generator is set (640 x 480
// until changed; 1..4096 each side). The picture: eight vertical colour bars
// (luma 235, 210, 170, 145, 106, 81, 41, 16 from the left), a light block
// moving in the upper half, and the frame number's 16 low bits as light and
// dark cells along the top.
TANDRO_API bool setTestPictureSize(Tandro::ITandro* tandro, int width, int height);
// The frame number of a received test picture (packed I420).
TANDRO_API uint32_t frameNumberOf(const uint8_t* i420, int width, int height);

// While set, connections made from then on send a 440 Hz tone in place of
// the microphone.
TANDRO_API void setTestTone(Tandro::ITandro* tandro, bool on);

} // namespace TandroControl
