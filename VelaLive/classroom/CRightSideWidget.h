#pragma once

#include "COnlineTeacherDataS.h"

#include <QByteArray>
#include <QMap>
#include <QTimer>
#include <QVariantList>
#include <QWidget>

class CRollCallWidget;
class KivDialog;
class QAction;
class QMenu;
class QPushButton;

namespace Ui {
class CRightSideWidget;
}

// The right-hand interaction panel: chat, questions and answers, online
// users, the speak panel and the announcement, one page each behind a
// picture tab button, and the buttons that open the classroom tools.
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

private slots:
    void slotSocketIO_onlineList(QByteArray onlineList);
    void slotPriMsgPeople(QString userId, QString userName);
    void setCurForChat();
    void showRollCallWidget();
    void showBoardcastWidget();
    void slotSocketIO_announcement(QString strAction, QString strAnnouncement);
    void slotSocketIO_switchstream(QString streamHolderId);
    void slotSocketIO_ShowFlashWidget(bool show);
    void slotSocketIO_StartPublishFlashWidget(int result, QString strStartData);
    void slotSocketIO_StopPublishFlashWidget(int result);
    void showLotteryWidget();
    void showVoteWidget();
    void showQSWidget();
    void onSlotPublishQuestionnaire();
    void onSlotStopQuestionnaire();
    void linkPriUser(QVariantList args);
    void slotKillOutUser(QVariantList args);
    void updateVoteBtnStatus();

private:
    void showFlashWidget(bool show);
    void initMoreMenu();
    void popupMoreMenu();
    // One tick of the kicked users' 20 s hold.
    Q_INVOKABLE void onKillOutTimer();

    void showPage(QWidget* page);
    // The button's own picture, which overrides the application's rule.
    static void setTabPicture(QPushButton* button, const QString& picture);
    void applyVoteButtonStyle();
    QString voteDisabledTip() const;
    // The answer card may be used: publishing, holding the stream in an
    // open-host room, and no questionnaire running.
    bool voteAllowed() const;
    // The roll call and the lottery may be used.
    bool toolsAllowed() const;
    static bool questionnaireRunning();

    Ui::CRightSideWidget* ui;
    // Presenters and students (id to name) of the room's last online list.
    QMap<QString, COnlineTeacherDataS> m_teachers;
    QMap<QString, QString> m_students;
    KivDialog* m_rollCallDialog = nullptr;
    CRollCallWidget* m_rollCallWidget = nullptr;
    QMenu* m_moreMenu = nullptr;
    QAction* m_rollCallAction = nullptr;
    QAction* m_lotteryAction = nullptr;
    QAction* m_questionnaireAction = nullptr;
    QAction* m_broadcastAction = nullptr;
    // Kicked-out user id to the ticks it is still left out of the online list.
    QMap<QString, int> m_kickedUsers;
    QTimer m_kickTimer;
    int m_userCount = 0;
};
