#pragma once

#include <ITandro.h>

#include <QList>
#include <QString>

#include <memory>

// One remote participant of the media chat. stream is read and written under
// the handler's peer-table mutex; the other fields on the GUI thread.
struct SMultiChatPeer
{
    bool muted = false;
    // An offer of this peer reached the library since the peer was last
    // closed: its candidates go straight to the library.
    bool offerReceived = false;
    QString role;
    QString remoteId;
    QString remoteName;
    // Candidates that came before the offer, in arrival order; the newest
    // few only. pendingDropped: older ones were dropped since the queue was
    // last emptied (said once in the log).
    QList<QString> pendingCandidates;
    bool pendingDropped = false;
    std::shared_ptr<Tandro::IMediaStream> stream;
};
