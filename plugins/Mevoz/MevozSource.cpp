/*
 * Holds one I420 frame owned by the source and hands it to libobs whenever the engine delivers a
 * picture. outputVideo, under the mutex, checks the incoming frame, reallocates the held planes
 * when the size changes, copies I420 planes into them and stamps the current time; a frame in
 * another known format sends the held picture again unchanged. Rejected frames go through
 * dropFrame, which counts them and writes at most one warning per interval. Audio is passed on as
 * it is unless its format is unknown.
 */
#include "MevozSource.h"

#include "MevozPlanes.h"

#include <util/platform.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

constexpr uint32_t kInitialWidth = 640;
constexpr uint32_t kInitialHeight = 480;
// A broken sender pushes 25 frames a second; one line per interval is enough.
constexpr uint64_t kDropLogIntervalNs = 10'000'000'000ull;

} // namespace

MevozSource::MevozSource(obs_data_t *settings, obs_source_t *source)
    : source(source)
    , settings(settings)
{
    blog(LOG_INFO, "%s", "Mevoz::Mevoz");
    // Zeroing leaves the plane pointers null, so the first resize frees nothing and the destructor
    // frees only what was allocated.
    std::memset(&outputFrame, 0, sizeof(outputFrame));
    if (!resize(kInitialWidth, kInitialHeight))
        throw std::bad_alloc();
    // BT.601 with full range, set once; resize does not touch these fields.
    video_format_get_parameters(VIDEO_CS_601, VIDEO_RANGE_FULL, outputFrame.color_matrix,
                                outputFrame.color_range_min, outputFrame.color_range_max);
}

MevozSource::~MevozSource()
{
    for (int plane = 0; plane < MevozPlanes::kPlaneCount; ++plane)
        std::free(outputFrame.data[plane]);
}

// Allocates the new planes before letting go of the old ones, so a failure
// leaves the current picture as it was.
bool MevozSource::resize(uint32_t width, uint32_t height)
{
    uint8_t *planes[MevozPlanes::kPlaneCount] = {};
    MevozPlanes::PlaneSize sizes[MevozPlanes::kPlaneCount];
    bool allocated = true;
    for (int plane = 0; plane < MevozPlanes::kPlaneCount; ++plane) {
        sizes[plane] = MevozPlanes::i420PlaneSize(plane, width, height);
        planes[plane] = static_cast<uint8_t *>(std::malloc(sizes[plane].bytes()));
        // The loop goes on after a failure so the cleanup below can free every slot; failed slots
        // are null.
        allocated = allocated && planes[plane];
    }
    if (!allocated) {
        for (uint8_t *plane : planes)
            std::free(plane);
        return false;
    }

    // Y 0 with U and V at 128 is black, shown until an I420 frame is copied in.
    std::memset(planes[0], 0, sizes[0].bytes());
    std::memset(planes[1], 128, sizes[1].bytes());
    std::memset(planes[2], 128, sizes[2].bytes());
    for (int plane = 0; plane < MevozPlanes::kPlaneCount; ++plane) {
        std::free(outputFrame.data[plane]);
        outputFrame.data[plane] = planes[plane];
        outputFrame.linesize[plane] = uint32_t(sizes[plane].lineSize);
    }
    outputFrame.width = width;
    outputFrame.height = height;
    outputFrame.format = VIDEO_FORMAT_I420;
    outputFrame.flip = false;

    // The current size is written into the source's settings.
    obs_data_set_int(settings, "width", width);
    obs_data_set_int(settings, "height", height);
    return true;
}

void MevozSource::dropFrame(const char *reason)
{
    ++droppedSinceLog;
    const uint64_t now = os_gettime_ns();
    // The first drop logs because lastDropLogNs starts at 0; later ones log only once 10 s have
    // passed. Example: a drop at 0 s logs 1 frame, and the next line comes with the first drop at
    // 10 s or later, counting every drop since.
    if (lastDropLogNs != 0 && now - lastDropLogNs < kDropLogIntervalNs)
        return;
    blog(LOG_WARNING, "Mevoz '%s': dropped %u frame(s), last one: %s", obs_source_get_name(source),
         droppedSinceLog, reason);
    lastDropLogNs = now;
    droppedSinceLog = 0;
}

void MevozSource::outputVideo(const obs_source_frame *frame)
{
    // One lock for the whole call, so a concurrent push cannot resize the planes while another
    // copies into them or hands them to libobs.
    std::lock_guard<std::mutex> lock(mutex);
    if (!frame) {
        dropFrame("no frame");
        return;
    }
    const uint32_t width = frame->width;
    const uint32_t height = frame->height;
    if (!MevozPlanes::sizeAllowed(width, height)) {
        dropFrame("size out of range");
        return;
    }

    // The code is read as a number first: a value that is no libobs format
    // cannot be held by the enumeration.
    using Code = std::underlying_type_t<video_format>;
    Code code;
    static_assert(sizeof code == sizeof frame->format, "a format code is its enumeration's number");
    std::memcpy(&code, &frame->format, sizeof code);
    if (code > Code(VIDEO_FORMAT_YA2L)) {
        dropFrame("unknown format");
        return;
    }
    // Any other format keeps the last picture; only I420 planes are read.
    const bool copy = code == Code(VIDEO_FORMAT_I420);
    if (copy) {
        for (int plane = 0; plane < MevozPlanes::kPlaneCount; ++plane) {
            // All three planes are checked before anything changes, so a bad plane leaves the size
            // and the picture as they were.
            if (!MevozPlanes::planeReadable(frame->data[plane], frame->linesize[plane],
                                            MevozPlanes::i420PlaneSize(plane, width, height))) {
                dropFrame("missing plane or line size below the width");
                return;
            }
        }
    }

    // A failed resize keeps the old buffers and size, so the frame is dropped rather than copied
    // into planes too small for it.
    if ((width != outputFrame.width || height != outputFrame.height) && !resize(width, height)) {
        dropFrame("out of memory");
        return;
    }

    if (copy) {
        for (int plane = 0; plane < MevozPlanes::kPlaneCount; ++plane)
            MevozPlanes::copyPlane(outputFrame.data[plane], frame->data[plane], frame->linesize[plane],
                                   MevozPlanes::i420PlaneSize(plane, width, height));
    }

    // The hand-off time is used, not the sender's timestamp.
    outputFrame.timestamp = os_gettime_ns();
    obs_source_output_video(source, &outputFrame);
}

void MevozSource::outputAudio(const obs_source_audio *audio)
{
    // Unknown-format audio is skipped silently, without dropFrame or the mutex.
    if (!audio || audio->format == AUDIO_FORMAT_UNKNOWN)
        return;
    obs_source_output_audio(source, audio);
}
