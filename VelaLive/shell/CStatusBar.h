#pragma once

#include <VelaTypes.h>

#include <QMetaType>
#include <QVariantList>
#include <QWidget>

class QLabel;
class QTimer;

namespace Ui {
class CStatusBar;
}

// The strip at the bottom of the main window: the presenter with the state
// of the live, the people in the room, the running time, the engine's
// upload speed and dropped frames, and the CPU load. Its running time is the
// program's presentation time stamp ("notifyPts" on every refresh while live).
class CStatusBar : public QWidget
{
    Q_OBJECT

public:
    explicit CStatusBar(QWidget* parent = nullptr);
    ~CStatusBar() override;

    int elapsedSeconds() const;
    // The CPU, user-name and "people" labels; hidden in the mini client.
    void setInfoLabelsVisible(bool visible);
    // The time, speed and dropped-frames labels.
    void setLiveLabelsVisible(bool visible);
    // The mini client's narrow bar: the figures over two rows, so that each
    // shows whole; else all on one row. The notes have rows of their own.
    void setNarrow(bool narrow);
    // "hh:mm:ss", the hours at least two digits wide.
    static QString formatDuration(int seconds);
    // Asks the engine for its values; the display follows queued.
    void pollStatusValues();

public slots:
    void setUserCount(const QVariantList& list);
    // [connected, reason]: whether the room's realtime channel is up; while
    // it is not, the bar says the room is disconnected, and with the reason
    // "kick_out" that this account signed in elsewhere.
    void setRoomConnected(const QVariantList& list);

private slots:
    void startUpdate(int result);
    void stopUpdate();
    void updateValue(Vela::StatusBarValue value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString liveText(const char* videoWord, const char* lessonWord) const;
    // A note takes its row only while it has something to say.
    static void setNote(QLabel* label, const QString& text);

    Ui::CStatusBar* ui;
    QTimer* m_pollTimer;
    QString m_userName;
    uint m_startTime = 0;
    int m_elapsedSeconds = 0;
    int m_cpuFullCount = 0;
    bool m_live = false;
};

Q_DECLARE_METATYPE(Vela::StatusBarValue)
