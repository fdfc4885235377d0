/*
 * Adapts the public ITandro interface onto a shared Core: every override forwards its arguments
 * unchanged, and the destructor shuts the Core down.
 */
#pragma once
// What ITandro::create hands out: the program's reference to one instance.
// Releasing the last reference shuts the instance down.

#include "Core.h"

class Handle : public Tandro::ITandro {
public:
    explicit Handle(std::shared_ptr<Core> core);
    ~Handle() override;

    void init(const _InitParam& param) override;
    void reserved1() override;
    bool changeAudioDevice(const char* microphone, const char* speaker) override;
    void setMode(int mode) override;
    std::shared_ptr<Tandro::IMediaStream> getLocalStream() override;
    void call(const Tandro::_PeerConnectionInfo& peer, Tandro::LocalDescriptionCallback callback) override;
    void answer(const Tandro::_PeerConnectionInfo& peer, std::shared_ptr<Tandro::_SdpAndCandidates> offer,
                Tandro::LocalDescriptionCallback callback) override;
    void hangup(const char* peerId) override;
    void addRemoteCandidate(const char* peerId, const char* candidate) override;
    void setRemoteAnswer(const char* peerId, const char* sdp, const char* event) override;
    bool isPeerConnected(const char* peerId) override;

    // Direct access to the Core from inside the library, valid at least while this Handle lives.
    Core& core() { return *m_core; }

private:
    // Set once at construction and never reassigned; the destructor dereferences it.
    std::shared_ptr<Core> m_core;
};
