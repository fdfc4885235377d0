#pragma once

#include "COnlineTeacherDataS.h"

#include <QMap>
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

    // The role of a user of the room's last online list, as the chat colours
    // names: "publisher", "teacher" or "host" for a presenter, "student" for
    // a student (a student entry wins), otherwise defaultRole.
    QString roleToString(const QString& userId, const QString& defaultRole) const;

private:
    Ui::CRightSideWidget* ui;
    // Presenters and students (id to name) of the room's last online list.
    QMap<QString, COnlineTeacherDataS> m_teachers;
    QMap<QString, QString> m_students;
};
