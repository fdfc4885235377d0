#include "CPublishButton.h"

#include "CRoomInfo.h"

#include <QTimer>

CPublishButton::CPublishButton(QWidget* parent)
    : VelaRunoChangeIconButton(parent)
{
    initButtonStyle();
    setIconSize(QSize(24, 24));
}

void CPublishButton::initButtonStyle()
{
    CRoomInfo* room = CRoomInfo::instance();
    m_documentMode = room->isDocumentMode();
    m_openHostMode = room->openHostMode();
    QSize size(92, 32);
    if (m_documentMode)
        size = QSize(60, 24);
    else if (m_openHostMode)
        size = QSize(70, 28);
    setLiveButtonSize(this, size);
    setButtonState(true, QStringLiteral("start"));
}

void CPublishButton::setButtonState(bool enable, const QString& state)
{
    const bool start = state == QLatin1String("start");
    if (!start && state != QLatin1String("stop"))
        return;
    if (!start && CRoomInfo::instance()->openHostMode() && enable)
        QTimer::singleShot(1000, this, [this] { setEnabled(true); });
    else
        setEnabled(enable);
    setLiveButtonLook(this, state, m_documentMode);
    if (start) {
        if (m_documentMode)
            setText(m_openHostMode ? tr("StreamStart") : tr("startLesson"));
        else
            setText(m_openHostMode ? tr("StreamStart") + QStringLiteral("  ") : tr("StartStream"));
    } else {
        if (m_documentMode)
            setText(m_openHostMode ? tr("StreamStop") : tr("stopLesson"));
        else
            setText(m_openHostMode ? tr("StreamStop") + QStringLiteral("  ") : tr("StopStream"));
    }
}

QString CPublishButton::lookStyleSheet(const QString& state, bool documentMode)
{
    const bool start = state == QLatin1String("start");
    QString font, background, hover, disabled;
    if (documentMode) {
        font = QStringLiteral("font-size:14px;");
        background = start ? QStringLiteral("#5FACEE") : QStringLiteral("#EF9F59");
        hover = start ? QStringLiteral("#4398E1") : QStringLiteral("#E68F43");
        disabled = start ? QStringLiteral("#82BEF1") : QStringLiteral("#F2B178");
    } else {
        font = QStringLiteral("font-size:12px;text-align:center;");
        background = start ? QStringLiteral("#2490eb") : QStringLiteral("#E1710F");
        hover = start ? QStringLiteral("#1983DC") : QStringLiteral("#E1710F");
        disabled = start ? QStringLiteral("#56A8ED") : QStringLiteral("#EEA96C");
    }
    return QStringLiteral("QToolButton{font-family:HiraginoSansGB-W3;%1color:#ffffff;border-radius:1px;"
                          "border:0px;background:%2;}"
                          "QToolButton:hover{background:%3;}"
                          "QToolButton:disabled{background:%4;}")
        .arg(font, background, hover, disabled);
}

void CPublishButton::setLiveButtonSize(VelaRunoChangeIconButton* button, const QSize& size)
{
    button->setMinimumSize(size);
    button->setMaximumSize(size);
    QSizePolicy policy = button->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    policy.setVerticalPolicy(QSizePolicy::Fixed);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    button->setSizePolicy(policy);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void CPublishButton::setLiveButtonLook(VelaRunoChangeIconButton* button, const QString& state, bool documentMode)
{
    if (!documentMode) {
        const bool start = state == QLatin1String("start");
        const QString icon = start ? QStringLiteral(":/res/streamIcon") : QStringLiteral(":/res/streamStopIcon");
        button->setIcon(QIcon(icon));
        button->setNormalIcon(icon);
        button->setHoverIcon(start ? QStringLiteral(":/res/streamStartIcon_hover")
                                   : QStringLiteral(":/res/streamStopIcon_hover"));
    }
    button->setStyleSheet(lookStyleSheet(state, documentMode));
}
