#include "TandroControl.h"

#include "Handle.h"
#include "Picture.h"

namespace TandroControl {

namespace {

Core& of(Tandro::ITandro* tandro)
{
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

std::vector<Call> calls(Tandro::ITandro* tandro)
{
    return of(tandro).calls();
}

std::vector<Call> callsNamed(Tandro::ITandro* tandro, const std::string& name)
{
    std::vector<Call> named;
    for (Call& call : of(tandro).calls()) {
        if (call.name == name)
            named.push_back(std::move(call));
    }
    return named;
}

void clearCalls(Tandro::ITandro* tandro)
{
    of(tandro).clearCalls();
}

Received received(Tandro::ITandro* tandro, const std::string& peerId)
{
    return of(tandro).received(peerId);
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
