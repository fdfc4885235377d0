/*
 * Stands in for a viewer's client in the co-hosting tests. speak() and offerData() build the JSON
 * a viewer would send through the room. RemotePeer runs a media-chat library instance of its own,
 * with itself as observer, that calls the presenter id given at construction. The usual order is:
 * construct, offer(), hand the offer to the handler, pass the handler's reply to
 * tandro->setRemoteAnswer, then poll the counters. The observer callbacks and the frame sink write
 * their counters under their own mutexes, and read(), frames() and lastSize() take the same locks
 * from the test thread.
 */
#pragma once
// A viewer's client in co-hosting tests: a media-chat library instance of its
// own that offers to the presenter, and the "speak_message" values a viewer's
// client sends.

#include <ITandro.h>
#include <TandroControl.h>

#include "TandroRecorder.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QtTest>

#include <memory>
#include <mutex>

// One "speak_message" value as a viewer's client sends it.
inline QByteArray speak(const QString &from, const QString &to, const QString &event, const QString &data,
                        const QString &type = QStringLiteral("audiovideo"),
                        const QString &role = QStringLiteral("student"))
{
    // fromname is derived from the id, so "v1" gives "Viewer v1", which the handler tests compare
    // with peer names and signal arguments.
    const QJsonObject value{{"toid", to},        {"fromid", from}, {"fromname", "Viewer " + from},
                            {"fromrole", role}, {"event", event}, {"type", type},
                            {"data", data}};
    // Compact output keeps the value on one line, in the byte form that slotReceiveMessage takes.
    return QJsonDocument(value).toJson(QJsonDocument::Compact);
}

inline QString offerData(const std::string &sdp)
{
    // Wraps the description as an object with one "sdp" key; an offer message carries this text as
    // its data.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"sdp", QString::fromStdString(sdp)}}).toJson());
}

// The viewer's client: a library instance of its own.
class RemotePeer : public Tandro::ITandroObserver
{
public:
    explicit RemotePeer(const QString &presenterId)
        : presenter(presenterId.toStdString())
    {
        tandro = Tandro::ITandro::create(this);
        // Frames this instance sends are 360 by 640, the size the handler tests expect to receive.
        TandroControl::setTestPictureSize(tandro.get(), 360, 640);
        tandro->init(Tandro::ITandro::_InitParam());
    }

    static constexpr int kWaitMs = 20000;

    // Calls the presenter; false when no offer came.
    bool offer(Tandro::_SdpAndCandidates &out)
    {
        std::shared_ptr<Tandro::_SdpAndCandidates> got;
        // The reply may come on another thread, so it is handed over under the mutex and polled.
        // qWaitFor keeps the test thread's events running meanwhile. On timeout, out is left
        // unchanged.
        tandro->call({presenter, 1}, [this, &got](std::shared_ptr<Tandro::_SdpAndCandidates> d, int) {
            std::lock_guard<std::mutex> lock(mutex);
            got = d;
        });
        const bool ok = QTest::qWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(mutex);
                return got != nullptr;
            },
            kWaitMs);
        if (ok)
            out = *got;
        return ok;
    }

    void onStreamAdded(std::shared_ptr<Tandro::IMediaStream> stream) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++added;
        // Every added stream renders into the one shared Sink, so frames() and lastSize() cover
        // all streams together.
        stream->setVideoRender(video);
    }
    void onStreamRemoved(std::shared_ptr<Tandro::IMediaStream>) override {}
    void onPeerClosed(const char *) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Counts ended peers; the tests expect 1 once either side ends the call.
        ++closed;
    }
    void onLog(const char *) override {}

    struct Sink : Tandro::VideoRenderInterface
    {
        // Keeps only a count and the last width and height; the pixel data and the last two
        // arguments are ignored.
        void render(const uint8_t *, int w, int h, int, int) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++frames;
            size = QSize(w, h);
        }
        std::mutex mutex;
        int frames = 0;
        QSize size;
    };

    // Reads any int counter of the peer under its lock, such as read(&RemotePeer::added).
    int read(int RemotePeer::*field)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return this->*field;
    }
    int frames()
    {
        std::lock_guard<std::mutex> lock(video->mutex);
        return video->frames;
    }
    QSize lastSize()
    {
        std::lock_guard<std::mutex> lock(video->mutex);
        return video->size;
    }

    const std::string presenter;
    std::mutex mutex;
    int added = 0;
    int closed = 0;
    std::shared_ptr<Sink> video = std::make_shared<Sink>();
    std::shared_ptr<Tandro::ITandro> tandro;
};
