#pragma once

#include "CHttpBase.h"
#include "VelaRunoChangeIconButton.h"

// The start and stop control of the room's recording.
class CRecordButton : public VelaRunoChangeIconButton, public CHttpBase
{
    Q_OBJECT

public:
    explicit CRecordButton(QWidget* parent = nullptr);

    // Sizes the button for the room and gives it the enabled start look.
    void initButtonStyle();
    // "start" or "stop"; any other state only sets the enabled state.
    void setButtonState(bool enable, const QString& state);

protected:
    // Only synchronous requests are made; nothing arrives here.
    void onHttpReply(bool ok, int requestId, const QByteArray& body, qint64 handle) override;

private:
    int m_documentMode = 0;
};
