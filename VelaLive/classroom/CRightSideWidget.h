#pragma once

#include <QWidget>

namespace Ui {
class CRightSideWidget;
}

// The right-hand interaction panel: chat, questions and answers, online
// users and the tools behind them, one page each with a tab button.
class CRightSideWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CRightSideWidget(QWidget* parent = nullptr);
    ~CRightSideWidget() override;

    // A removed page is not deleted: it stays a hidden child of the stack.
    void removeQATab();
    void removeChatTab();
    void removeOnlineUserTab();

private:
    Ui::CRightSideWidget* ui;
};
