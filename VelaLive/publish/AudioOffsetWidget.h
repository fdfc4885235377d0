#pragma once

#include "ShadowDialogBase.h"

#include <QTimer>

class Ui_AudioOffsetWidget;

// The audio fine settings: sync offsets of the microphone and the speaker,
// noise suppression and capture of the system's sound. Every change reaches
// the engine at once; the offsets are not stored.
class AudioOffsetWidget : public ShadowDialogBase
{
    Q_OBJECT

public:
    explicit AudioOffsetWidget(QWidget* parent = nullptr);
    ~AudioOffsetWidget() override;

    void loadNoiseSuppression();

signals:
    void closeWidget();

public slots:
    void on_checkBox_ns_stateChanged(int state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setNoiseSuppression(int state);
    void setOSAudioCapture(int state);
    void enableNoiseSuppressionBox();

    Ui_AudioOffsetWidget* ui;
    // Keeps the noise-suppression box disabled for a second after a change,
    // so the engine is not toggled faster than that.
    QTimer nsTimer;
};
