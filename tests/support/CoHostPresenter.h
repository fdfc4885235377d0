#pragma once

#include "LocalService.h"
#include "TestDataDir.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

class CMultiSpeaker;
class VelaRunoFlashWidget;
class VelaRunoVideoOnlinelistWidget;

// The presenter's side of co-hosting as the program runs it, for the
// co-hosting tests and benchmark: signed in to a room of the local service,
// the engine at 1280x720, the speaker list and the request panel (its timers
// stopped: the caller drives talk times and request lives).
class CoHostPresenter
{
public:
    static const QString kRoom;
    static const QString kPresenter;
    static const QString kPassword;

    CoHostPresenter();
    ~CoHostPresenter();
    CoHostPresenter(const CoHostPresenter &) = delete;
    CoHostPresenter &operator=(const CoHostPresenter &) = delete;

    // Up to the speaker list's entering the media chat; false with the step
    // that failed in failure().
    bool start();
    // Opens co-hosting on the panel; true once the room heard it.
    bool open();
    // Panel, speaker list and engine gone, the service stopped.
    void stop();
    QString failure() const { return m_failure; }

    LocalService &service() { return m_service; }
    CMultiSpeaker *speaker() const { return m_speaker.get(); }
    VelaRunoFlashWidget *panel() const { return m_panel.get(); }

    // What the presenter sent to the room under that action, payloads parsed.
    QList<QJsonObject> sentByPresenter(const QString &action) const;
    // The panel's row of that viewer's request; null when there is none.
    VelaRunoVideoOnlinelistWidget *requestRow(const QString &id) const;
    // Accepts a waiting request, or hangs up a talking one, as the mouse does.
    static void click(VelaRunoVideoOnlinelistWidget *row);
    void stopPanelTimers() const;

private:
    TestDataDir m_data;
    LocalService m_service;
    std::unique_ptr<CMultiSpeaker> m_speaker;
    std::unique_ptr<VelaRunoFlashWidget> m_panel;
    QString m_failure;
    bool m_engineTaken = false;
};
