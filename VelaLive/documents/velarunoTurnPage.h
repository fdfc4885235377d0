#pragma once

#include "VelaRunoTransparentToolButton.h"

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QVariantList>
#include <QWidget>

// The area over which the page picture or the slide player is shown. It
// reports its size and place, and carries a page-turn button at each side
// that floats over whatever is shown there, the player's window included.
class velarunoTurnPage : public QWidget
{
    Q_OBJECT

public:
    explicit velarunoTurnPage(QWidget *parent = nullptr);

    VelaRunoTransparentToolButton *leftButton() const { return m_leftButton; }
    VelaRunoTransparentToolButton *rightButton() const { return m_rightButton; }

signals:
    void sigWidgetResize(QSize size);
    void sigShowTrunPageBtn(bool show);
    void freshSize(QPoint p, QSize size);

public slots:
    void slotShowShiftPageBtn(QVariantList varList);
    void updateShiftBtnGeometry(QVariantList varList = QVariantList());
    void slotIsNeedShiftBtn(QVariantList varList);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void createButtons();
    void hideButtons();

    QPointer<VelaRunoTransparentToolButton> m_leftButton;
    QPointer<VelaRunoTransparentToolButton> m_rightButton;
    bool m_shown = true;
    bool m_needed = true;
};
