#pragma once

#include "ShadowDialogBase.h"

// The system settings dialog, and the appliers that push the stored
// settings into the engine without it.
class CSystemSettingWindow : public ShadowDialogBase
{
    Q_OBJECT

public:
    explicit CSystemSettingWindow(QWidget* parent = nullptr);

    // Binds the standard microphone and speaker sources to the first real
    // device when none is current, and applies the system-sound capture.
    static void applyAudioDevices();
    static void applyDesktopOptimization();
    // The stored output size becomes the engine's output and canvas size.
    static void applyResolution();
    static void applyRecording();
    static void applyEncoderDefaults();
    // Re-binds or switches off the standard audio sources after a device change.
    static void refreshAudioDevices();
    // Rate control and video bitrate for the stored output size.
    static void applyVideoEncodeParam();
    // "Encoder/QP" when it lies in 1 to 49, else 33.
    static int encoderQP();
    static int maxBitrateForResolution(const QString& resolution);
};
