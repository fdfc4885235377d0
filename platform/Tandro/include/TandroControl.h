#pragma once
// Test control of the media-chat library: script failures, wrap the
// instances made (a test's recorder of calls), the test picture and tone.
// Not for the program.

#include "ITandro.h"

#include <functional>
#include <memory>

namespace TandroControl {

// While set, ITandro::create returns null.
TANDRO_API void setCreateFails(bool fails);

// While set, ITandro::create hands out what the hook makes of the program's
// observer, given the library's own making of an instance for an observer
// (a test's wrapper around the instance, observing it in the program's
// place). Set before any instance is made.
using Make = std::function<std::shared_ptr<Tandro::ITandro>(Tandro::ITandroObserver* observer)>;
using CreateHook = std::function<std::shared_ptr<Tandro::ITandro>(Tandro::ITandroObserver* observer, const Make& make)>;
TANDRO_API void setCreateHook(CreateHook hook);

// Implemented by such a wrapper, so that the controls below reach the
// instance through it.
class TANDRO_API Wrapper {
public:
    virtual Tandro::ITandro* wrappedInstance() = 0;

protected:
    ~Wrapper() = default;
};

// The next call or answer of this instance reports the error instead of a
// description (and makes no connection).
TANDRO_API void failNextCall(Tandro::ITandro* tandro, int error);
TANDRO_API void failNextAnswer(Tandro::ITandro* tandro, int error);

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
