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
    setMinimumSize(size);
    setMaximumSize(size);
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    policy.setVerticalPolicy(QSizePolicy::Fixed);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    setSizePolicy(policy);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setButtonState(true, QStringLiteral("start"));
}

void CRecordButton::setButtonState(bool enable, const QString& state)
{
    setEnabled(enable);
    const bool start = state == QLatin1String("start");
    if (!start && state != QLatin1String("stop"))
        return;
    if (!m_documentMode) {
        const QString icon = start ? QStringLiteral(":/res/streamIcon") : QStringLiteral(":/res/streamStopIcon");
        setIcon(QIcon(icon));
        setNormalIcon(icon);
        setHoverIcon(start ? QStringLiteral(":/res/streamStartIcon_hover") : QStringLiteral(":/res/streamStopIcon_hover"));
    }
    setStyleSheet(CPublishButton::lookStyleSheet(state, m_documentMode));
    if (start)
        setText(tr("StartRecord"));
    else
        setText(m_documentMode ? tr("stopRecord") : tr("StopRecord"));
}

void CRecordButton::onHttpReply(bool, int, const QByteArray&, qint64)
{
}
