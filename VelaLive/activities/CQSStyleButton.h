#pragma once

#include <QPushButton>
#include <QString>

// A push button whose icon follows its state: one image while the pointer is
// over it, one at rest and one while it is disabled through setButtonEnabled.
class CQSStyleButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CQSStyleButton(QWidget *parent = nullptr);
    ~CQSStyleButton() override;

    // Each only stores the path; the icon on screen changes at the next
    // enter, leave or setButtonEnabled.
    void setNormalIcon(const QString &path);
    void setHoverIcon(const QString &path);
    void setDisabledIcon(const QString &path);

    // Enables or disables the button and shows the normal or the disabled image.
    void setButtonEnabled(bool enabled);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_hoverIcon;
    QString m_normalIcon;
    QString m_disabledIcon;
};
