/*
 * Validates texts from remote peers and pulls out what the library needs from them. Descriptions
 * are checked for size, control characters and the lines a usable offer needs. They are then
 * scanned for the payload numbers of VP8, Opus and the best H.264 entry. Candidate lines are
 * checked field by field and normalized without a leading "a=", after which their address field
 * can be read or replaced. The STUN setting and log text have small helpers of their own.
 */
#include "SignalText.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace SignalText {

namespace {

std::vector<std::string> lines(const std::string& text)
{
    // Splits at LF, drops a trailing CR and skips empty lines, so "v=0\r\n\r\nm=x" gives two
    // lines.
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            out.push_back(std::move(line));
        start = end + 1;
    }
    return out;
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool numeric(const std::string& text, unsigned long max)
{
    // Ten digits at most; an empty text, a sign or a space fails, while "0" passes.
    if (text.empty() || text.size() > 10)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return std::strtoul(text.c_str(), nullptr, 10) <= max;
}

bool lowerEquals(const std::string& a, const char* b)
{
    // Only a is folded to lowercase, so b must be lowercase: lowerEquals("VP8", "vp8") holds, but
    // lowerEquals("vp8", "VP8") never does.
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    }
    return i == a.size() && !b[i];
}

bool numericAddress(const std::string& text)
{
    in6_addr v6;
    in_addr v4;
    // Only complete numeric address forms parse; a host name fails both.
    return inet_pton(AF_INET, text.c_str(), &v4) == 1 || inet_pton(AF_INET6, text.c_str(), &v6) == 1;
}

// Labels of letters, digits and hyphens, 1 to 63 long, not starting or ending
// with a hyphen; 253 characters at most (a browser's "<uuid>.local" among them).
bool hostName(const std::string& text)
{
    if (text.empty() || text.size() > 253)
        return false;
    size_t label = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '.') {
            // A dot at the start, or right after another dot, meets label 0 first, so text[i - 1]
            // is read only when i > 0; a hyphen may not end a label.
            if (label == 0 || text[i - 1] == '-')
                return false;
            label = 0;
            continue;
        }
        if (!std::isalnum(c) && c != '-')
            return false;
        if (c == '-' && label == 0)
            return false;
        if (++label > 63)
            return false;
    }
    // Rejects a trailing dot, as in "a.b.", because the last label is then empty.
    return label > 0 && text.back() != '-';
}

// The fields of a candidate line, split at spaces.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string field;
    while (in >> field)
        out.push_back(field);
    return out;
}

// A profile-level-id of the constrained baseline profile: profile 0x42 with
// the constraint_set1 flag (0x40 of the second byte).
bool constrainedBaseline(const std::string& profileLevelId)
{
    if (profileLevelId.size() != 6 || !lowerEquals(profileLevelId.substr(0, 2), "42"))
        return false;
    char* end = nullptr;
    const std::string flags = profileLevelId.substr(2, 2);
    const unsigned long value = std::strtoul(flags.c_str(), &end, 16);
    // Both characters must be hex. For example, "42e01f" gives 0xe0, which has 0x40 set, while
    // "42001f" gives 0x00, which does not.
    return end == flags.c_str() + 2 && (value & 0x40) != 0;
}

} // namespace

std::string checkDescription(const std::string& sdp)
{
    if (sdp.size() > kMaxDescription)
        return "longer than " + std::to_string(kMaxDescription) + " bytes";
    for (unsigned char c : sdp) {
        // Tab, CR and LF are the only control characters allowed.
        if (c == 0 || (c < 0x20 && c != '\r' && c != '\n' && c != '\t'))
            return "control characters";
    }
    const std::vector<std::string> all = lines(sdp);
    if (all.empty() || all.front() != "v=0")
        return "not a session description";
    bool media = false;
    bool ufrag = false;
    bool pwd = false;
    bool fingerprint = false;
    for (const std::string& line : all) {
        if (line.size() < 2 || line[1] != '=')
            return "a line without a type";
        if (startsWith(line, "m=audio ") || startsWith(line, "m=video "))
            media = true;
        else if (startsWith(line, "a=ice-ufrag:") && line.size() > 12)
            ufrag = true;
        else if (startsWith(line, "a=ice-pwd:") && line.size() > 10)
            pwd = true;
        else if (startsWith(line, "a=fingerprint:") && line.size() > 14)
            fingerprint = true;
    }
    if (!media)
        return "no audio or video";
    if (!ufrag || !pwd)
        return "no ICE credentials";
    if (!fingerprint)
        return "no DTLS fingerprint";
    return std::string();
}

Codecs codecsOf(const std::string& sdp)
{
    Codecs codecs;
    std::string media;
    std::vector<std::pair<int, std::string>> h264; // payload, its fmtp
    for (const std::string& line : lines(sdp)) {
        if (startsWith(line, "m=")) {
            // The media word sets the section for the rtpmap lines that follow; a media type other
            // than audio or video yields no codec.
            media = line.substr(2, line.find(' ') - 2);
            if (media == "video")
                codecs.hasVideo = true;
            continue;
        }
        if (startsWith(line, "a=rtpmap:")) {
            std::istringstream in(line.substr(9));
            int payload = -1;
            std::string name;
            in >> payload >> name;
            // Only payload numbers 0 to 127 are used.
            if (payload < 0 || payload > 127)
                continue;
            const std::string codec = name.substr(0, name.find('/'));
            // Only the first VP8 entry and the first Opus entry count; every H.264 entry is kept
            // for ranking.
            if (media == "video" && lowerEquals(codec, "vp8") && codecs.vp8 < 0)
                codecs.vp8 = payload;
            else if (media == "video" && lowerEquals(codec, "h264"))
                h264.push_back({payload, std::string()});
            else if (media == "audio" && lowerEquals(codec, "opus") && codecs.opus < 0)
                codecs.opus = payload;
        } else if (startsWith(line, "a=fmtp:")) {
            std::istringstream in(line.substr(7));
            int payload = -1;
            std::string params;
            in >> payload >> params;
            for (auto& entry : h264) {
                if (entry.first == payload)
                    entry.second = params;
            }
        }
    }
    // The encoder sends constrained baseline in packetization mode 1: an entry
    // of exactly that profile first (the sending side finds no transceiver for
    // its stream under any other profile), then any baseline one, then any
    // that takes mode 1.
    int best = 0;
    for (const auto& entry : h264) {
        if (entry.second.find("packetization-mode=1") == std::string::npos)
            continue;
        const size_t at = entry.second.find("profile-level-id=");
        // An entry with no profile-level-id counts as 42e01f. An id cut short by the end of the
        // line yields fewer than six characters and cannot rank 3.
        const std::string profile = at == std::string::npos ? "42e01f" : entry.second.substr(at + 17, 6);
        const int rank = constrainedBaseline(profile) ? 3 : profile.compare(0, 2, "42") == 0 ? 2 : 1;
        // The comparison is strictly greater, so among equal ranks the first listed entry wins;
        // with no mode-1 entry, h264 stays -1.
        if (rank > best) {
            best = rank;
            codecs.h264 = entry.first;
            codecs.h264Profile = profile;
        }
    }
    return codecs;
}

std::string checkCandidate(const std::string& text, std::string& normalized)
{
    if (text.size() > kMaxCandidate)
        return "longer than " + std::to_string(kMaxCandidate) + " bytes";
    // This is set before any check, so it holds the stripped text even when the line is refused.
    normalized = startsWith(text, "a=") ? text.substr(2) : text;
    if (!startsWith(normalized, "candidate:"))
        return "not a candidate line";
    std::istringstream in(normalized.substr(10));
    std::string foundation, component, transport, priority, address, port, typ, type;
    in >> foundation >> component >> transport >> priority >> address >> port >> typ >> type;
    // The foundation must be 1 to 32 characters, the component 0 to 256 and the priority a 32-bit
    // number.
    if (foundation.empty() || foundation.size() > 32 || !numeric(component, 256) || !numeric(priority, 0xffffffffUL))
        return "malformed fields";
    if (!lowerEquals(transport, "udp") && !lowerEquals(transport, "tcp"))
        return "unknown transport";
    if (!numericAddress(address) && !hostName(address))
        return "neither an address nor a host name";
    if (!numeric(port, 65535) || std::strtoul(port.c_str(), nullptr, 10) == 0)
        return "bad port";
    if (typ != "typ" || !(type == "host" || type == "srflx" || type == "prflx" || type == "relay"))
        return "no candidate type";
    // Tab is refused here too, as are control characters in the fields after the type, which
    // nothing else checks.
    for (unsigned char c : normalized) {
        if (c < 0x20)
            return "control characters";
    }
    return std::string();
}

std::string hostNameOf(const std::string& normalized)
{
    const std::vector<std::string> all = fields(normalized);
    // The address is the fifth field, because "candidate:foundation" is the first. For example,
    // "candidate:1 1 udp 2122 h.local 5000 typ host" gives "h.local".
    return all.size() > 4 && !numericAddress(all[4]) ? all[4] : std::string();
}

std::string withAddress(const std::string& normalized, const std::string& address)
{
    std::vector<std::string> all = fields(normalized);
    if (all.size() <= 4)
        return normalized;
    all[4] = address;
    std::string out;
    // Fields are rejoined with single spaces, so runs of spaces in the original collapse to one.
    for (const std::string& field : all)
        out += (out.empty() ? "" : " ") + field;
    return out;
}

std::string checkStunServer(const std::string& address)
{
    if (!startsWith(address, "stun://"))
        return "not stun://host:port";
    const std::string rest = address.substr(7);
    // The last colon splits host from port; a bracketed IPv6 address fails the character check
    // below.
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return "no host and port";
    const std::string host = rest.substr(0, colon);
    if (host.size() > 253)
        return "host name too long";
    for (char c : host) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            return "not a host name";
    }
    const std::string port = rest.substr(colon + 1);
    if (!numeric(port, 65535) || std::strtoul(port.c_str(), nullptr, 10) == 0)
        return "no port 1..65535";
    return std::string();
}

std::string forLog(const std::string& text)
{
    std::string out;
    // Keeps the first 120 bytes, dropping bytes below 0x20 and 0x7f; bytes above 0x7f pass.
    for (unsigned char c : text.substr(0, 120)) {
        if (c >= 0x20 && c != 0x7f)
            out += char(c);
    }
    if (text.size() > 120)
        out += "...";
    return out;
}

} // namespace SignalText
