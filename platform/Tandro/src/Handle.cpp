/*
 * Creates instances of the library's interface. ITandro::create checks once per process that
 * GStreamer starts and that the needed element factories exist, then builds and starts a Core and
 * wraps it in a Handle. TandroControl lets a caller force creation to fail, or route it through a
 * hook that receives the observer and the default maker. Every Handle method passes straight
 * through to its Core, and dropping the Handle shuts the Core down.
 */
#include "Handle.h"

#include "TandroControl.h"

#include <gst/gst.h>

#include <atomic>
#include <mutex>

namespace {

// When set, create returns null before touching GStreamer.
std::atomic<bool> s_createFails{false};
std::mutex s_hookMutex;
// Guarded by s_hookMutex; when empty, create calls the maker directly.
TandroControl::CreateHook s_createHook;

// GStreamer once per process, and every element a connection is made of.
bool mediaStackReady()
{
    // The first call settles the outcome for the whole process: a failed init or a missing factory
    // is never retried, and ready then stays false.
    static bool ready = false;
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return;
        // Elements needed only on some paths, such as pulsesrc, x264enc or avdec_h264, are not
        // listed here; Peer reports their absence when it builds a chain.
        for (const char* name : {"webrtcbin", "nicesrc", "dtlssrtpenc", "rtpbin", "appsrc", "appsink", "vp8enc",
                                 "vp8dec", "rtpvp8pay", "rtpvp8depay", "opusenc", "opusdec", "rtpopuspay",
                                 "rtpopusdepay", "audiotestsrc", "videoconvert", "audioconvert", "audioresample"}) {
            GstElementFactory* factory = gst_element_factory_find(name);
            if (!factory)
                return;
            gst_object_unref(factory);
        }
        ready = true;
    });
    return ready;
}

} // namespace

namespace Tandro {

std::shared_ptr<ITandro> ITandro::create(ITandroObserver* observer)
{
    if (s_createFails || !mediaStackReady())
        return nullptr;
    // Returns null when Core::start fails, so a hook can tell a failed start from a success.
    const TandroControl::Make make = [](ITandroObserver* reportsTo) -> std::shared_ptr<ITandro> {
        auto core = std::make_shared<Core>(reportsTo);
        if (!core->start())
            return nullptr;
        return std::make_shared<Handle>(std::move(core));
    };
    TandroControl::CreateHook hook;
    {
        std::lock_guard<std::mutex> lock(s_hookMutex);
        // The hook is copied under the lock and called outside it, so it may itself call
        // setCreateHook, and a hook replaced meanwhile stays alive through a running call.
        hook = s_createHook;
    }
    return hook ? hook(observer, make) : make(observer);
}

} // namespace Tandro

namespace TandroControl {

void setCreateFails(bool fails)
{
    s_createFails = fails;
}

void setCreateHook(CreateHook hook)
{
    std::lock_guard<std::mutex> lock(s_hookMutex);
    s_createHook = std::move(hook);
}

} // namespace TandroControl

Handle::Handle(std::shared_ptr<Core> core)
    : m_core(std::move(core))
{
}

Handle::~Handle()
{
    // The Core is shut down when the Handle goes, whoever else still refers to it.
    m_core->shutdown();
}

void Handle::init(const _InitParam& param)
{
    m_core->init(param);
}

// Has no effect and does not reach the Core.
void Handle::reserved1() {}

bool Handle::changeAudioDevice(const char* microphone, const char* speaker)
{
    return m_core->changeAudioDevice(microphone, speaker);
}

void Handle::setMode(int mode)
{
    m_core->setMode(mode);
}

std::shared_ptr<Tandro::IMediaStream> Handle::getLocalStream()
{
    return m_core->getLocalStream();
}

void Handle::call(const Tandro::_PeerConnectionInfo& peer, Tandro::LocalDescriptionCallback callback)
{
    m_core->call(peer, std::move(callback));
}

void Handle::answer(const Tandro::_PeerConnectionInfo& peer, std::shared_ptr<Tandro::_SdpAndCandidates> offer,
                    Tandro::LocalDescriptionCallback callback)
{
    m_core->answer(peer, std::move(offer), std::move(callback));
}

void Handle::hangup(const char* peerId)
{
    m_core->hangup(peerId);
}

void Handle::addRemoteCandidate(const char* peerId, const char* candidate)
{
    m_core->addRemoteCandidate(peerId, candidate);
}

void Handle::setRemoteAnswer(const char* peerId, const char* sdp, const char* event)
{
    m_core->setRemoteAnswer(peerId, sdp, event);
}

bool Handle::isPeerConnected(const char* peerId)
{
    return m_core->isPeerConnected(peerId);
}
