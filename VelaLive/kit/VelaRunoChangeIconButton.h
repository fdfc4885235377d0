#pragma once

#include <QIcon>
#include <QToolButton>

#include <optional>

// A tool button that shows its hover icon while the pointer is over it and
// its normal icon otherwise, once both are set.
class VelaRunoChangeIconButton : public QToolButton
{
    Q_OBJECT

public:
    explicit VelaRunoChangeIconButton(QWidget *parent = nullptr);

    // Neither setter changes the icon on display.
    void setNormalIcon(const QString &path);
    void setHoverIcon(const QString &path);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<QIcon> m_normalIcon;
    std::optional<QIcon> m_hoverIcon;
};
