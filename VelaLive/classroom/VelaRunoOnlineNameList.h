#pragma once

#include "COnlineTeacherDataS.h"

#include <QWidget>

namespace Ui {
class VelaRunoOnlineNameList;
}

// The hover overlay of an online user row: gag, kick and private-chat
// buttons and the gag status text. It shows what it is given and reports
// presses; the row sends.
class VelaRunoOnlineNameList : public QWidget
{
    Q_OBJECT

public:
    explicit VelaRunoOnlineNameList(QWidget* parent = nullptr);
    ~VelaRunoOnlineNameList() override;

    void setStatus(stuStatus status);
    void updateStatusView();
    // rowKind: 0 presenter without actions, 1 assistant, 2 student.
    void showButtons(int rowKind);
    void hideButtons(bool showStatusText);
    // Kick and private chat never show again.
    void lockButtons();
    void setKillEnabled(bool enabled);
    // Where the shown buttons or status text begin, in the overlay's
    // coordinates; its width when none shows.
    int controlsLeft();

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    void sigStatusChange(stuStatus status);
    void sigKillBtnClicked();
    void sigPriBtnClicked();

private slots:
    void on_toolButton_clicked();
    void on_toolButton_kill_clicked();
    void on_toolButton_priMsg_clicked();

private:
    Ui::VelaRunoOnlineNameList* ui;
    stuStatus m_status = STATUS_DEFAULT;
    bool m_locked = false;
};
