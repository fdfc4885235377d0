#pragma once

#include "CPriChatDataS.h"
#include "PriChatRecordCache.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QWidget>

class CExpression;
class LengthLimitHint;
class QAction;
class QMenu;
class QTextBrowser;
class QToolButton;

namespace Ui {
class VelaRunoChatWidgetNew;
}

// The chat page of the right-hand panel: the room's public, system and
// private messages, the input with its recipient list, emoticons, and the
// presenter's moderation of the chat (silence, gag, kick).
class CChatWidgetNew : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxLength = 300;
    static constexpr int kMaxNameLength = 40;

    explicit CChatWidgetNew(QWidget *parent = nullptr);
    ~CChatWidgetNew() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Opens the private conversation with a user; the presenter's own id is ignored.
    void startPrivateChat(const QString &id, const QString &name);
    void setBlackList(const QStringList &ids) { m_blackList = ids; }

    // A user record as a link target that only this process can have made;
    // anything else, a forged or foreign target included, decodes empty.
    static QString encodeUserLink(const QJsonObject &record);
    static QJsonObject decodeUserLink(const QString &link);
    // A received message as it is shown: what the view shows of it within
    // the sending limit, then a mark when there is more. Codes count as what
    // they show and are never cut.
    static QString shownMessage(const QString &msg);
    // A sender's or recipient's name as it is shown: at most kMaxNameLength
    // characters and a mark.
    static QString shownName(const QString &name);
    // In place: the HTML special characters, the backslash, the blank and "/" become entities.
    static void escapeMessageText(QString &text);
    // "hh:mm:ss" of a "h:mm:ss" time; the current time for an empty one; empty when it does not parse.
    static QString timeText(const QString &time);
    static QString formatMessageBody(const QString &text, const QString &role);
    static QString replaceLinkCodes(const QString &text);
    static QString replaceEmoticonCodes(const QString &text);
    static QString emoticonHtml(const QString &code);

signals:
    void sigRecvNewMessage_changePicture();

public slots:
    void appendMsg(const QString &userid, const QString &username, const QString &msg, const QString &userRole,
                   const QString &time);
    void appendPrivateMsg(const QString &userid, const QString &username, const QString &toUserId,
                          const QString &toUserName, const QString &fromUserRole, const QString &msg,
                          const QString &time);
    void appendPriMsg(CPriChatDataS data);
    void readLastMsg();
    void slotMsgValueChange(int value);
    void slotPriMsgValueChanged(int value);
    void toTipNewMsg();
    void toHideTipNewMsg();
    void msgTipButtonMove();
    void tipTimerTimeout();

    void sendChatMessage();
    void expressionChoice(const QString &code);
    void setPrivOnly(bool on);
    void linkPriUser(const QVariantList &list);
    void anchorClicked(const QUrl &url);

    void slotSetSlienceCheckBox(bool allowChat);
    void onCustomContextMenuRequested(const QPoint &pos);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_textEdit_textChanged();
    void on_toolButton_expression_clicked();
    void on_checkBox_slient_clicked(bool ok);

private:
    QString formatPublicMessage(const QString &userid, const QString &username, const QString &msg,
                                const QString &userRole, const QString &time) const;
    QString formatPrivateMessage(const QString &userid, const QString &username, const QString &toUserId,
                                 const QString &toUserName, const QString &msg, const QString &role,
                                 const QString &time);
    QString formatPrivateRecord(const CPriChatDataS &record) const;
    QString userRoleOf(const QString &id, const QString &defaultRole) const;
    QWidget *findParentWidget() const;
    QTextBrowser *currentView() const;
    // Public view lines wait for the end of the event loop's turn.
    void queueForView(const QString &html);
    void showQueued();
    void checkNewMessageTip();
    void initNewMessageTip();
    void initExpressionMenu();
    // The room is disconnected: the input keeps the message, with a notice
    // that stays until the room is back.
    void keepUnsent();
    void clearUnsentNote();
    void initUserMenu();
    void onRecipientActivated(int index);
    void showPrivateHistory();
    void showPrivateView();
    // A name link or a bus request: the partner is the other one of the two users.
    void openConversation(const QString &userid, const QString &username, const QString &toUserId,
                          const QString &toUserName);
    void openAddress(const QUrl &url);
    void onGagAction();
    void onKickOutAction();
    void onPriMsgAction();

    Ui::VelaRunoChatWidgetNew *ui;
    bool m_bPriChat = false;
    QToolButton *m_tipButton = nullptr;
    QTimer m_tipTimer;
    CExpression *m_expression = nullptr;
    QString m_strPriUserId;
    QString m_strPriUserName;
    QMenu *m_userMenu = nullptr;
    PriChatRecordCache m_priChatCache;
    QMap<QString, QString> m_priUsers;
    QString m_strMenuLink;
    QAction *m_gagAction = nullptr;
    QAction *m_kickOutAction = nullptr;
    QAction *m_priMsgAction = nullptr;
    QStringList m_blackList;
    QMap<QString, QString> m_roleColors;
    QMenu *m_expressionMenu = nullptr;
    // One per panel: it lives on this panel's input.
    LengthLimitHint *m_limitHint = nullptr;
    QStringList m_queued;
};

// Wraps every word from a web-address prefix on in a link code "[uri_...]".
QString wrapLinks(const QString &text);
// The anchor of one link code.
QString linkCodeToAnchor(const QString &code);
