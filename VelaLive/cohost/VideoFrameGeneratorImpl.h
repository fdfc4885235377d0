#pragma once

#include <ITandro.h>
#include <VelaTypes.h>

#include <QObject>

#include <memory>
#include <mutex>

// Keeps the latest picture of the engine's video mixer for the media-chat
// library, which sends it to the co-hosts.
class VideoFrameGeneratorImpl : public QObject, public Tandro::VideoFrameGeneratorInterface
{
    Q_OBJECT

public:
    VideoFrameGeneratorImpl();
    ~VideoFrameGeneratorImpl() override;

    int copyFrame(uint8_t *destination, int capacity) override;
    int frameSize() override;
    int height() override;
    int width() override;
    int frameRate() override;
    int reservedValue() override;

public slots:
    // On the engine's mixer thread.
    void slotVideoMixerCallback(const Vela::VideoFrame *frame);

private:
    struct Frame
    {
        int width = 0;
        int height = 0;
        int byteSize = 0;
        std::unique_ptr<uint8_t[]> buffer;
    };

    Frame m_frame;
    std::mutex m_mutex;
};
