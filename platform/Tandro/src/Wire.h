#pragma once
// The library's texts and its media framing (described in ITandro.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TandroWire {

constexpr int kMaxSide = 4096;
constexpr int kMaxAudioFrames = 4800;
constexpr size_t kHeaderSize = 8;

enum FrameType : uint8_t { Hello = 1, Welcome = 2, Video = 3, Audio = 4, Bye = 5 };

std::string newToken();
std::string descriptionText(const std::string& token);
// The token of a description; false when the text is no description of ours.
bool parseDescription(const std::string& text, std::string& token);

std::string candidateText(uint16_t port);
enum class CandidateCheck { Ok, Malformed, NotLoopback };
CandidateCheck parseCandidate(const std::string& text, uint16_t& port);

// Bytes of a packed I420 picture: chroma planes round odd sides up.
size_t i420Size(int width, int height);

std::vector<uint8_t> helloFrame(const std::string& offerToken, const std::string& answerToken);
std::vector<uint8_t> emptyFrame(FrameType type);
// A video frame with room for the picture; the planes start at videoPlanes().
std::vector<uint8_t> videoFrame(int width, int height);
inline uint8_t* videoPlanes(std::vector<uint8_t>& frame) { return frame.data() + kHeaderSize + 4; }
std::vector<uint8_t> audioFrame(const int16_t* samples, int sampleRate, int channels, int frames);

struct Frame {
    FrameType type = Bye;
    // Hello: the two tokens' text; video and audio: the pixels or samples,
    // after their own header.
    std::vector<uint8_t> payload;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    int frames = 0;
};

// Cuts a byte stream into frames. Each header is checked as soon as it is
// complete, before any room is made for its payload.
class FrameReader {
public:
    // Appends the frames completed by these bytes; false when a header
    // breaks the rules (the connection must end).
    bool feed(const uint8_t* data, size_t size, std::vector<Frame>& out);

private:
    bool checkHeader();
    bool checkMediaHeader();

    enum class Stage { Header, MediaHeader, Payload };
    Stage m_stage = Stage::Header;
    uint8_t m_head[kHeaderSize + 8] = {};
    size_t m_have = 0;
    size_t m_need = kHeaderSize;
    uint32_t m_length = 0;
    Frame m_frame;
};

} // namespace TandroWire
