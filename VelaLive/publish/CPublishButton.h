#pragma once

#include "VelaRunoChangeIconButton.h"

// The start and stop control of the live broadcast.
class CPublishButton : public VelaRunoChangeIconButton
{
    Q_OBJECT

public:
    explicit CPublishButton(QWidget* parent = nullptr);

    // Sizes the button for the room and gives it the enabled start look.
    void initButtonStyle();
    // "start" (idle) or "stop" (live); any other state changes nothing.
    void setButtonState(bool enable, const QString& state);

    // The look of the live buttons for "start" or "stop"; the record button
    // wears the same.
    static QString lookStyleSheet(const QString& state, bool documentMode);
    // Gives a live button its fixed size and text beside the icon.
    static void setLiveButtonSize(VelaRunoChangeIconButton* button, const QSize& size);
    // Gives a live button the icons (outside document mode) and look of
    // "start" or "stop".
    static void setLiveButtonLook(VelaRunoChangeIconButton* button, const QString& state, bool documentMode);

private:
    int m_documentMode = 0;
    int m_openHostMode = 0;
};
