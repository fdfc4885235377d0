#pragma once

#include <QCheckBox>
#include <QPixmap>

// A check box drawn as an eye. A press of any mouse button toggles it at once;
// the press never reaches QCheckBox, so clicked() is not emitted by the mouse.
class VisibilityCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit VisibilityCheckBox(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_checked;
    QPixmap m_unchecked;
    QPixmap m_checkedHover;
    QPixmap m_uncheckedHover;
    bool m_hovered = false;
};
