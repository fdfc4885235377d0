/*
 * Forwards each test control to the Core behind an instance. of() unwraps test wrappers
 * recursively until it reaches the library's own Handle and uses that Handle's core. frameNumberOf
 * needs no instance and reads the picture directly.
 */
#include "TandroControl.h"

#include "Handle.h"
#include "Picture.h"

namespace TandroControl {

namespace {

Core& of(Tandro::ITandro* tandro)
{
    // A test's wrapper (see setCreateHook) names the instance it wraps.
    if (auto* wrapper = dynamic_cast<Wrapper*>(tandro))
        return of(wrapper->wrappedInstance());
    // Anything that is not a Wrapper must be a Handle made by the library.
    return static_cast<Handle*>(tandro)->core();
}

} // namespace

void failNextCall(Tandro::ITandro* tandro, int error)
{
    of(tandro).failNext(true, error);
}

void failNextAnswer(Tandro::ITandro* tandro, int error)
{
    of(tandro).failNext(false, error);
}

bool setTestPictureSize(Tandro::ITandro* tandro, int width, int height)
{
    return of(tandro).setTestPictureSize(width, height);
}

void setTestTone(Tandro::ITandro* tandro, bool on)
{
    of(tandro).setTestTone(on);
}

uint32_t frameNumberOf(const uint8_t* i420, int width, int height)
{
    return TandroPicture::readFrameNumber(i420, width, height);
}

} // namespace TandroControl
