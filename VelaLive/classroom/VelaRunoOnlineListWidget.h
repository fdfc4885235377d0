#pragma once

#include "COnlineTeacherDataS.h"

#include <QWidget>

class VelaRunoOnlineNameList;

namespace Ui {
class VelaRunoOnlineListWidget;
}

// One row of the online user list: role icon, role text and name, with the
// moderation overlay on hover. It sends the row's gag and kick actions.
class VelaRunoOnlineListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VelaRunoOnlineListWidget(QWidget* parent = nullptr);
    ~VelaRunoOnlineListWidget() override;

    // role: 0 publisher, 2 host, anything else a teacher shown as assistant.
    void setTeacher(QString userId, QString userName, int role);
    void setStudent(QString userId, QString userName);
    // Students only.
    void setStatus(stuStatus status);
    // Every row is this high.
    static int rowHeight();
    // A student row that no pointer has entered and no kick has asked
    // about looks just as a new row once given another student.
    bool canShowAnotherStudent() const;

public slots:
    void slotStatusChange(stuStatus status);
    void toKillPeoPle();
    void toPriMsgPeople();

signals:
    void priMsgPeople(QString userid, QString username);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHead(const QString& iconPath);
    void setName(const QString& userName);
    void fitNameBeforeButtons();
    void connectActions();

    Ui::VelaRunoOnlineListWidget* ui;
    VelaRunoOnlineNameList* m_overlay = nullptr;
    // 0 presenter without actions, 1 assistant, 2 student.
    int m_kind = 0;
    stuStatus m_status = STATUS_DEFAULT;
    bool m_touched = false;
    QString m_userId;
    QString m_userName;
};
