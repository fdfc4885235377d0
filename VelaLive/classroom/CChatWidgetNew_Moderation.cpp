// The presenter's moderation: silencing the room's chat and the menu on a
// student's name (gag, kick out, private message).
#include "CChatWidgetNew.h"

#include "CRoomInfo.h"
#include "KivMessageBox.h"
#include "VelaRunoMessage.h"

#include <QAction>
#include <QJsonObject>
#include <QMenu>

#include "ui_CChatWidgetNew.h"

void CChatWidgetNew::initUserMenu()
{
    // All three actions act on m_strMenuLink and the recipient fields, which
    // onCustomContextMenuRequested sets before showing the menu.
    m_userMenu = new QMenu(this);
    m_gagAction = new QAction(QStringLiteral(" %1 ").arg(tr("Gag")), this);
    m_kickOutAction = new QAction(QStringLiteral(" %1 ").arg(tr("kickout")), this);
    m_priMsgAction = new QAction(QStringLiteral(" %1 ").arg(tr("priMsg")), this);
    m_userMenu->addAction(m_gagAction);
    m_userMenu->addAction(m_kickOutAction);
    m_userMenu->addAction(m_priMsgAction);
    connect(m_gagAction, &QAction::triggered, this, &CChatWidgetNew::onGagAction);
    connect(m_kickOutAction, &QAction::triggered, this, &CChatWidgetNew::onKickOutAction);
    connect(m_priMsgAction, &QAction::triggered, this, &CChatWidgetNew::onPriMsgAction);
}

void CChatWidgetNew::slotSetSlienceCheckBox(bool allowChat)
{
    // The box shows silence, so its state is the inverse of allowChat. setChecked does not emit
    // clicked, so applying the room's state sends nothing back.
    ui->checkBox_slient->setChecked(!allowChat);
}

void CChatWidgetNew::on_checkBox_slient_clicked(bool ok)
{
    ui->checkBox_slient->setChecked(ok);
    // The request follows the box's new state; the box is not reverted if the room does not act on
    // it.
    VelaRunoMessageIoSendOnlyAction(ok ? "silence_room_chat" : "recover_silence_room_chat");
}

void CChatWidgetNew::onCustomContextMenuRequested(const QPoint &pos)
{
    const QString link = currentView()->anchorAt(pos);
    const QJsonObject record = decodeUserLink(link);
    const QString userid = record.value(QStringLiteral("userid")).toString();
    // The menu opens only on links that carry a student's userid.
    if (userid.isEmpty() || record.value(QStringLiteral("userRole")).toString() != QLatin1String("student"))
        return;
    // On the viewer's own message the menu targets that message's recipient instead of the viewer.
    if (userid != CRoomInfo::instance()->viewerId()) {
        m_strPriUserId = userid;
        m_strPriUserName = record.value(QStringLiteral("username")).toString();
    } else {
        m_strPriUserId = record.value(QStringLiteral("toUserId")).toString();
        m_strPriUserName = record.value(QStringLiteral("toUserName")).toString();
    }
    // The Gag item turns into its undo when the target is already in m_blackList.
    m_gagAction->setText(m_blackList.contains(m_strPriUserId) ? tr("No Gag")
                                                              : QStringLiteral(" %1 ").arg(tr("Gag")));
    // The link is stored before exec because exec blocks, and the action handlers triggered during
    // it read the stored link.
    m_strMenuLink = link;
    m_userMenu->exec(mapToGlobal(pos) + QPoint(0, 10));
}

void CChatWidgetNew::onGagAction()
{
    const QString userid = decodeUserLink(m_strMenuLink).value(QStringLiteral("userid")).toString();
    // The request depends on m_blackList membership; the list itself is not changed here.
    const char *action = m_blackList.contains(m_strPriUserId) ? "remove_list" : "blacklist_user";
    VelaRunoIoMessageSendBin(action, QJsonObject{{QStringLiteral("userid"), userid}});
}

void CChatWidgetNew::onKickOutAction()
{
    const QJsonObject record = decodeUserLink(m_strMenuLink);
    const QString userid = record.value(QStringLiteral("userid")).toString();
    QString name = record.value(QStringLiteral("username")).toString();
    htmlUnescape(name);
    // Only an Ok answer sends kick_out, which names the user under "viewerid".
    const int answer = KivMessageBox::question(tr("If you sure[") + name + tr("]take out this room?"),
                                               CRoomInfo::instance()->mainWidget(), QString(), false, false);
    if (answer == KivMessageBox::Ok)
        VelaRunoIoMessageSendBin("kick_out", QJsonObject{{QStringLiteral("viewerid"), userid}});
}

void CChatWidgetNew::onPriMsgAction()
{
    // Reuses the link-click path, so the recipient becomes the other party, as on a click in the
    // chat.
    anchorClicked(QUrl(m_strMenuLink));
}
