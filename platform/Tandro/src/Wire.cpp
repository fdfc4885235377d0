#include "Wire.h"

#include <cstring>
#include <random>

namespace TandroWire {

namespace {

const char kPrefix[] = "TANDRO/1 ";
const char kCandidatePrefix[] = "TANDRO/1 candidate ";
constexpr size_t kTokenLength = 32;
// Two tokens and the space between them: 65 bytes.
constexpr size_t kHelloLength = 2 * kTokenLength + 1;

bool isToken(const std::string& text)
{
    if (text.size() != kTokenLength)
        return false;
    for (char c : text) {
        // Only lowercase hex is accepted, as newToken makes.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

void putU16(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 8);
    at[1] = uint8_t(value);
}

void putU32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

uint32_t getU16(const uint8_t* at)
{
    return (uint32_t(at[0]) << 8) | at[1];
}

uint32_t getU32(const uint8_t* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}

std::vector<uint8_t> frameWithHeader(FrameType type, size_t payloadLength)
{
    std::vector<uint8_t> frame(kHeaderSize + payloadLength);
    frame[0] = 'T';
    frame[1] = 'D';
    frame[2] = type;
    frame[3] = 0;
    putU32(frame.data() + 4, uint32_t(payloadLength));
    return frame;
}

size_t audioBytes(int channels, int frames)
{
    return size_t(channels) * size_t(frames) * 2;
}

} // namespace

std::string newToken()
{
    static const char digits[] = "0123456789abcdef";
    std::random_device device;
    std::string token(kTokenLength, '0');
    // Each 32-bit draw fills eight digits, lowest nibble first, so four draws give all 32.
    for (size_t i = 0; i < kTokenLength; i += 8) {
        uint32_t bits = device();
        for (size_t j = 0; j < 8; ++j, bits >>= 4)
            token[i + j] = digits[bits & 15];
    }
    return token;
}

std::string descriptionText(const std::string& token)
{
    return kPrefix + token;
}

bool parseDescription(const std::string& text, std::string& token)
{
    const size_t prefix = sizeof kPrefix - 1;
    // Anything after the token, even a trailing newline, fails the exact-length check.
    if (text.compare(0, prefix, kPrefix) != 0 || !isToken(text.substr(prefix)))
        return false;
    token = text.substr(prefix);
    return true;
}

std::string candidateText(uint16_t port)
{
    return std::string(kCandidatePrefix) + "127.0.0.1 " + std::to_string(port);
}

CandidateCheck parseCandidate(const std::string& text, uint16_t& port)
{
    const size_t prefix = sizeof kCandidatePrefix - 1;
    if (text.compare(0, prefix, kCandidatePrefix) != 0)
        return CandidateCheck::Malformed;
    const std::string rest = text.substr(prefix);
    const size_t blank = rest.find(' ');
    if (blank == std::string::npos || blank == 0)
        return CandidateCheck::Malformed;
    const std::string host = rest.substr(0, blank);
    const std::string digits = rest.substr(blank + 1);
    // Five digits at most keep the value below 100000, so the sum cannot overflow before the range
    // check.
    if (digits.empty() || digits.size() > 5)
        return CandidateCheck::Malformed;
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return CandidateCheck::Malformed;
        value = value * 10 + uint32_t(c - '0');
    }
    if (value == 0 || value > 65535)
        return CandidateCheck::Malformed;
    for (char c : host) {
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 127)
            return CandidateCheck::Malformed;
    }
    // A well-formed line naming another host is told apart from a malformed one.
    if (host != "127.0.0.1")
        return CandidateCheck::NotLoopback;
    port = uint16_t(value);
    return CandidateCheck::Ok;
}

size_t i420Size(int width, int height)
{
    // Chroma planes round odd sizes up: 3x3 gives 9 + 2*2*2 = 17 bytes.
    const size_t cw = (size_t(width) + 1) / 2;
    const size_t ch = (size_t(height) + 1) / 2;
    return size_t(width) * size_t(height) + 2 * cw * ch;
}

std::vector<uint8_t> helloFrame(const std::string& offerToken, const std::string& answerToken)
{
    // The tokens are not checked here; a reader accepts the frame only when this text is exactly
    // 65 bytes.
    const std::string text = offerToken + " " + answerToken;
    std::vector<uint8_t> frame = frameWithHeader(Hello, text.size());
    std::memcpy(frame.data() + kHeaderSize, text.data(), text.size());
    return frame;
}

std::vector<uint8_t> emptyFrame(FrameType type)
{
    return frameWithHeader(type, 0);
}

std::vector<uint8_t> videoFrame(int width, int height)
{
    // The payload is the width and height as big-endian 16-bit numbers, then the picture area,
    // which is left zeroed here.
    std::vector<uint8_t> frame = frameWithHeader(Video, 4 + i420Size(width, height));
    putU16(frame.data() + kHeaderSize, uint32_t(width));
    putU16(frame.data() + kHeaderSize + 2, uint32_t(height));
    return frame;
}

std::vector<uint8_t> audioFrame(const int16_t* samples, int sampleRate, int channels, int frames)
{
    const size_t bytes = audioBytes(channels, frames);
    std::vector<uint8_t> frame = frameWithHeader(Audio, 8 + bytes);
    uint8_t* at = frame.data() + kHeaderSize;
    // Eight bytes of header hold the rate, channel count, bits per sample and frame count. The
    // interleaved samples follow low byte first, unlike the big-endian header fields.
    putU32(at, uint32_t(sampleRate));
    at[4] = uint8_t(channels);
    at[5] = 16;
    putU16(at + 6, uint32_t(frames));
    at += 8;
    for (size_t i = 0; i < size_t(channels) * size_t(frames); ++i) {
        const uint16_t s = uint16_t(samples[i]);
        at[2 * i] = uint8_t(s);
        at[2 * i + 1] = uint8_t(s >> 8);
    }
    return frame;
}

bool FrameReader::feed(const uint8_t* data, size_t size, std::vector<Frame>& out)
{
    while (size > 0) {
        if (m_stage == Stage::Payload) {
            // m_need - m_have is what the current stage still lacks, so a chunk never spills into
            // the next frame's bytes; any leftover bytes go round the loop.
            const size_t take = std::min(size, m_need - m_have);
            std::memcpy(m_frame.payload.data() + m_have, data, take);
            m_have += take;
            data += take;
            size -= take;
        } else {
            const size_t take = std::min(size, m_need - m_have);
            std::memcpy(m_head + m_have, data, take);
            m_have += take;
            data += take;
            size -= take;
            // A partial header waits for the next feed, and m_have keeps its place.
            if (m_have < m_need)
                break;
            // Returns false on a header that breaks the format; out keeps the frames completed
            // before it.
            if (m_stage == Stage::Header ? !checkHeader() : !checkMediaHeader())
                return false;
        }
        // Also completes zero-length frames, such as welcome and bye, in the same pass as their
        // header.
        if (m_stage == Stage::Payload && m_have == m_need) {
            out.push_back(std::move(m_frame));
            m_frame = Frame();
            m_stage = Stage::Header;
            m_have = 0;
            m_need = kHeaderSize;
        }
    }
    return true;
}

// Moves on from a complete header: to the media header, to the payload, or
// (for an empty frame) to a finished frame.
bool FrameReader::checkHeader()
{
    if (m_head[0] != 'T' || m_head[1] != 'D' || m_head[3] != 0)
        return false;
    m_length = getU32(m_head + 4);
    m_frame = Frame();
    m_frame.type = FrameType(m_head[2]);
    // The largest lengths allowed before any payload is allocated, taken from the maximum side and
    // the largest stereo sound block.
    const size_t maxVideo = 4 + i420Size(kMaxSide, kMaxSide);
    const size_t maxAudio = 8 + audioBytes(2, kMaxAudioFrames);
    switch (m_head[2]) {
    case Hello:
        if (m_length != kHelloLength)
            return false;
        break;
    case Welcome:
    case Bye:
        if (m_length != 0)
            return false;
        break;
    case Video:
        if (m_length < 4 || m_length > maxVideo)
            return false;
        m_stage = Stage::MediaHeader;
        m_have = 0;
        m_need = 4;
        // Cleared so the media header reads into a fresh buffer.
        std::memset(m_head, 0, sizeof m_head);
        return true;
    case Audio:
        if (m_length < 8 || m_length > maxAudio)
            return false;
        m_stage = Stage::MediaHeader;
        m_have = 0;
        m_need = 8;
        std::memset(m_head, 0, sizeof m_head);
        return true;
    default:
        return false;
    }
    // Hello, welcome and bye go straight to the payload stage.
    m_frame.payload.resize(m_length);
    m_stage = Stage::Payload;
    m_have = 0;
    m_need = m_length;
    return true;
}

bool FrameReader::checkMediaHeader()
{
    size_t payload = 0;
    if (m_frame.type == Video) {
        const int w = int(getU16(m_head));
        const int h = int(getU16(m_head + 2));
        // The length must equal exactly what the dimensions give, so the payload size never comes
        // from the length alone.
        if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || m_length != 4 + i420Size(w, h))
            return false;
        m_frame.width = w;
        m_frame.height = h;
        payload = m_length - 4;
    } else {
        const int rate = int(getU32(m_head));
        const int channels = m_head[4];
        const int bits = m_head[5];
        const int frames = int(getU16(m_head + 6));
        // The sound must be 8 to 192 kHz, mono or stereo, 16 bits only.
        if (rate < 8000 || rate > 192000 || channels < 1 || channels > 2 || bits != 16 || frames < 1
            || frames > kMaxAudioFrames || m_length != 8 + audioBytes(channels, frames))
            return false;
        m_frame.sampleRate = rate;
        m_frame.channels = channels;
        m_frame.frames = frames;
        payload = m_length - 8;
    }
    m_frame.payload.resize(payload);
    m_stage = Stage::Payload;
    m_have = 0;
    m_need = payload;
    return true;
}

} // namespace TandroWire
