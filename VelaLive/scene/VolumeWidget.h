#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class VolControl;

// The strip of volume controls: one row for the microphone and one for the
// desktop sound while the engine has them active, the microphone first.
class VolumeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VolumeWidget(QWidget* parent = nullptr);

public slots:
    void activeAudio(QString srcName);
    void deactivateAudio(QString srcName);
    // srcName is only read during the call.
    void updateLevels(const char* srcName, float level, float mag, float peak);

private:
    bool hasMicrophoneDevice() const;
    bool hasSpeakerDevice() const;

    QList<VolControl*> m_rows;
    QHBoxLayout* m_layout;
};
