#pragma once

#include "ITemplateBase.h"

namespace Ui {
class Template3;
}

class QPushButton;

// Video layout with the source list at the left and the right-hand panel at
// the right; both panels fold with a small button at their inner edge.
class Template3 : public ITemplateBase
{
    Q_OBJECT

public:
    explicit Template3(QWidget* parent = nullptr);
    ~Template3() override;

    QWidget* renderWidget() override;
    void setFullMode(bool full) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onLeftCollapseClicked();
    void onRightCollapseClicked();

    Ui::Template3* ui;
    bool m_bFullMode = true;
    QPushButton* m_leftCollapseBtn;
    QPushButton* m_rightCollapseBtn;
};
