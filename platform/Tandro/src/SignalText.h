#pragma once
// Checks of the texts that come over the room before any of them reaches the
// WebRTC stack: session descriptions and ICE candidate lines. A text that
// fails a check is refused with the reason, so one peer's bad text never
// disturbs another. The STUN server setting is checked here too.

#include <string>

namespace SignalText {

// Longest description and candidate accepted; the room carries nothing larger.
constexpr size_t kMaxDescription = 64 * 1024;
constexpr size_t kMaxCandidate = 1024;

// What an offer asks for, as far as this library cares.
struct Codecs {
    // Payload numbers the peer gave; -1 when it offers no such codec.
    int vp8 = -1;
    int h264 = -1;
    std::string h264Profile; // profile-level-id of that H.264 entry
    int opus = -1;
    bool hasVideo = false;
};

// Empty when the text is a usable description (v=0, ICE credentials, a DTLS
// fingerprint, at least one audio or video line); otherwise the reason.
std::string checkDescription(const std::string& sdp);

// The codecs a checked description offers.
Codecs codecsOf(const std::string& sdp);

// Empty when the text is one ICE candidate line ("candidate:..." with an
// optional "a=" before it) on a numeric address or a host name; otherwise
// the reason. `normalized` gets the line without "a=".
std::string checkCandidate(const std::string& text, std::string& normalized);

// The host name a checked candidate line gives in place of an address, or
// empty when it gives an address.
std::string hostNameOf(const std::string& normalized);
// The candidate line with that address in place of its own.
std::string withAddress(const std::string& normalized, const std::string& address);

// Empty when the text is a STUN server address, "stun://host:port" (a host
// name or IPv4 address, a port 1..65535); otherwise the reason.
std::string checkStunServer(const std::string& address);

// The candidate line cut for a log line, with control characters dropped.
std::string forLog(const std::string& text);

} // namespace SignalText
