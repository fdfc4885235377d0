#pragma once

#include "CHttpBase.h"
#include "VelaRunoChangeIconButton.h"

#include <QVariantList>

#include <atomic>

class QTimer;

// The start and stop control of the room's server-side recording: each start
// and stop is first agreed with the record service; while recording it warns
// from 6 hours on and stops the recording itself past 7 hours.
class CRecordButton : public VelaRunoChangeIconButton, public CHttpBase
{
    Q_OBJECT

public:
    explicit CRecordButton(QWidget* parent = nullptr);

    // Sizes the button for the room and gives it the enabled start look.
    void initButtonStyle();
    // "start" or "stop"; any other state only sets the enabled state.
    void setButtonState(bool enable, const QString& state);
    // Asks the record service to start (true) or stop (false), waiting for
    // its answer, and follows it.
    void sendRecordRequest(bool start);
    void setRecordingState(bool on);
    // One 500 ms tick of a notice: shown on the first, hidden on the 60th.
    void showRecordWarning(const QString& text, int index);

public slots:
    void slotSetRecordButtonEnable(QVariantList args);
    void slotHandleRecordRequest(QVariantList args);
    void on_RecordButton_clicked();
    void waringRecordTime();
    void resetRecordInfo(QVariantList args);

protected:
    // Only synchronous requests are made; nothing arrives here.
    void onHttpReply(bool ok, int requestId, const QByteArray& body, qint64 handle) override;

private:
    // Marks a request of the button, or a box it opened, as pending while it lives.
    class BusyScope
    {
    public:
        explicit BusyScope(int& depth) : m_depth(depth) { ++m_depth; }
        ~BusyScope() { --m_depth; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        int& m_depth;
    };

    static QString recordServiceUrl(bool start);
    // The translated text of a known reason; the reason itself otherwise.
    static QString reasonText(const QString& reason, bool start);
    void warn(const QString& text);

    bool recording = false;
    int documentMode = 0;
    QTimer* warnTimer = nullptr;
    // Set by every user click and never cleared: the service and the engine
    // are asked to record only once the presenter has clicked.
    std::atomic<bool> startArmed{false};
    bool warned[3] = {false, false, false};
    int warnTicks = 0;
    // Above 0 while a request or a box of the button waits in a nested loop;
    // the duration watch then does nothing.
    int busyDepth = 0;
};
