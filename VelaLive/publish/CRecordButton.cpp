#include "CRecordButton.h"

#include "CPublishButton.h"
#include "CRoomInfo.h"

CRecordButton::CRecordButton(QWidget* parent)
    : VelaRunoChangeIconButton(parent)
{
    initButtonStyle();
    setIconSize(QSize(24, 24));
    setEnabled(false);
    if (CRoomInfo::instance()->openHostMode())
        hide();
}

void CRecordButton::initButtonStyle()
{
    m_documentMode = CRoomInfo::instance()->isDocumentMode();
    const QSize size = m_documentMode ? QSize(60, 24) : QSize(92, 32);
    CPublishButton::setLiveButtonSize(this, size);
    setButtonState(true, QStringLiteral("start"));
}

void CRecordButton::setButtonState(bool enable, const QString& state)
{
    setEnabled(enable);
    const bool start = state == QLatin1String("start");
    if (!start && state != QLatin1String("stop"))
        return;
    CPublishButton::setLiveButtonLook(this, state, m_documentMode);
    if (start)
        setText(tr("StartRecord"));
    else
        setText(m_documentMode ? tr("stopRecord") : tr("StopRecord"));
}

void CRecordButton::onHttpReply(bool, int, const QByteArray&, qint64)
{
}
