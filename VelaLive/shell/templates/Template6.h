#pragma once

#include "ITemplateBase.h"

namespace Ui {
class Template6;
}

class QPushButton;

// Video layout with the source list at the left and the right-hand panel at
// the right; both panels fold with a small button at their inner edge.
class Template6 : public ITemplateBase
{
    Q_OBJECT

public:
    explicit Template6(QWidget* parent = nullptr);
    ~Template6() override;

    QWidget* renderWidget() override;
    void setFullMode(bool full) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onLeftCollapseClicked();
    void onRightCollapseClicked();

    Ui::Template6* ui;
    bool m_bFullMode = true;
    QPushButton* m_leftCollapseBtn;
    QPushButton* m_rightCollapseBtn;
};
