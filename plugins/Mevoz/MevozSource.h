#pragma once

#include <obs-module.h>

#include <cstdint>
#include <mutex>

// One co-host source: keeps its own I420 picture, copies each pushed picture
// into it and hands it to libobs; passes pushed sound on unchanged.
class MevozSource {
public:
    // Throws std::bad_alloc when the first picture cannot be allocated.
    MevozSource(obs_data_t *settings, obs_source_t *source);
    ~MevozSource();

    MevozSource(const MevozSource &) = delete;
    MevozSource &operator=(const MevozSource &) = delete;

    // Safe to call from several threads at once; the caller keeps a strong
    // reference to the source for the duration of the call.
    void outputVideo(const obs_source_frame *frame);
    void outputAudio(const obs_source_audio *audio);

private:
    bool resize(uint32_t width, uint32_t height);
    void dropFrame(const char *reason);

    obs_source_t *source;
    obs_data_t *settings;
    obs_source_frame outputFrame;
    std::mutex mutex;
    uint64_t lastDropLogNs = 0;
    uint32_t droppedSinceLog = 0;
};
