#pragma once
// Plain records that cross the engine interface. Layouts are fixed: callers
// copy them, queue them through Qt and fill them in place.

#include <cstdint>

namespace Vela {

// Kind of a scene source. 11 ends an index walk and means "no source";
// 7 is the microphone, 8 the desktop sound.
enum VelaSourceType : int32_t {
    SourceText = 0,
    SourcePicture = 1,
    SourceMedia = 2,
    SourceNetStream = 3,
    SourceMonitor = 4,
    SourceWindow = 5,
    SourceCamera = 6,
    SourceAudioInput = 7,
    SourceSound = 8,
    SourceArea = 9,
    SourceCoHost = 10,
    SourceNone = 11,
};

// Order operations of IBroadcastEngine::moveSource.
enum MoveOperation : int32_t {
    MoveUp = 0,
    MoveDown = 1,
    MoveTop = 2,
    MoveBottom = 3,
    MoveFitKeepAspect = 10,
    MoveStretch = 11,
};

// Pixel layouts of VideoFrame::format.
enum VideoFormat : int32_t {
    VideoFormatI420 = 0,
    VideoFormatNV12 = 2,
};

struct StatusBarValue {
    char speedText[32];
    char droppedText[32];
    char otherText[64];
    double cpuPercent;
};
static_assert(sizeof(StatusBarValue) == 136, "status record layout");

// One picture. Planes and line sizes follow the format; the record only
// points to the pixels, which belong to whoever made the frame.
struct VideoFrame {
    const uint8_t* data[3];
    int lineSize[3];
    int byteSize;
    int width;
    int height;
    int format;
    int64_t timestamp;
};

// One block of sound for a pushed source: interleaved samples.
struct AudioFrame {
    const void* data;
    int bitsPerSample;
    int sampleRate;
    int channels;
    int frames;
};

// Placement of a source as fractions of the output picture; the two codes
// choose how the source is fitted into the box and where it is anchored.
// fitMode 2 keeps the source's proportions inside the box; anchor 2 puts the
// picture into the box's bottom right corner, any other anchor centres it.
struct SourceTransform {
    double x;
    double y;
    double width;
    double height;
    int fitMode;
    int anchor;
};

// The preview's desktop mask. bits belongs to the preview widget.
struct _MaskData {
    bool composition;
    int x;
    int y;
    int width;
    int height;
    int byteCount;
    unsigned char* bits;
};

struct PreviewMouseEvent {
    int button;
    int modifiers;
    int x;
    int y;
};

} // namespace Vela
