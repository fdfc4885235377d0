/*
 * Keeps a push button's icon in step with hover and enabled state, using three stored image paths
 * that start as resource defaults. The constructor shows the normal image. Enter, leave and
 * setButtonEnabled pick the hover, normal or disabled image, and the disabled one is used whenever
 * the button is disabled.
 */
#include "CQSStyleButton.h"

#include <QIcon>

namespace {
const QString kDefaultHoverIcon = QStringLiteral(":/Resources/questionnaire_survey/add_hov.png");
const QString kDefaultNormalIcon = QStringLiteral(":/Resources/questionnaire_survey/add_nor.png");
const QString kDefaultDisabledIcon = QStringLiteral(":/Resources/questionnaire_survey/add_disabled.png");
}

CQSStyleButton::CQSStyleButton(QWidget *parent)
    : QPushButton(parent)
    , m_hoverIcon(kDefaultHoverIcon)
    , m_normalIcon(kDefaultNormalIcon)
    , m_disabledIcon(kDefaultDisabledIcon)
{
    setIcon(QIcon(m_normalIcon));
}

CQSStyleButton::~CQSStyleButton() = default;

void CQSStyleButton::setNormalIcon(const QString &path)
{
    m_normalIcon = path;
}

void CQSStyleButton::setHoverIcon(const QString &path)
{
    m_hoverIcon = path;
}

void CQSStyleButton::setDisabledIcon(const QString &path)
{
    m_disabledIcon = path;
}

void CQSStyleButton::setButtonEnabled(bool enabled)
{
    setEnabled(enabled);
    // Calling setEnabled directly changes no icon; this method is what sets the image to match the
    // new state.
    setIcon(QIcon(enabled ? m_normalIcon : m_disabledIcon));
}

void CQSStyleButton::enterEvent(QEvent *)
{
    setIcon(QIcon(isEnabled() ? m_hoverIcon : m_disabledIcon));
}

void CQSStyleButton::leaveEvent(QEvent *)
{
    setIcon(QIcon(isEnabled() ? m_normalIcon : m_disabledIcon));
}
