// Writing and sending: the input with its limit, emoticons, the recipient
// list, private conversations and the links in messages.
#include "CChatWidgetNew.h"

#include "CExpression.h"
#include "CRoomInfo.h"
#include "LengthLimitHint.h"
#include "VelaRunoMessage.h"

#include <QDebug>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QMenu>
#include <QTextCursor>
#include <QTime>
#include <QToolButton>
#include <QWidgetAction>

#include "ui_CChatWidgetNew.h"

namespace {
// Item data of the recipient list entry that stands for the public chat; the recipient code
// compares the selected entry's data against it to tell public from private sending.
const QString kAllUsers = QStringLiteral("all");

// The schemes a sender's link codes carry; nothing else leaves through the desktop.
bool isOpenableScheme(const QString &scheme)
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                     QStringLiteral("sftp"), QStringLiteral("mms")};
    return schemes.contains(scheme);
}
} // namespace

// Enter is recognised only as a line break at the very end of the text; a line break typed in the
// middle of the text stays in the input and sends nothing.
void CChatWidgetNew::on_textEdit_textChanged()
{
    const QString text = ui->textEdit->toPlainText();
    if (!text.isEmpty() && text.endsWith(QLatin1Char('\n')))
        sendChatMessage();
    // A send that changed the input (sent, or kept without Enter's line
    // break and told why) was judged by the change it made.
    if (ui->textEdit->toPlainText() != text)
        return;
    // For example, a too-long text ending in Enter is refused by sendChatMessage and leaves the
    // input unchanged, so it reaches this check and the hint is shown.
    m_limitHint->check(text.length(), tr("Max 300 words"));
}

void CChatWidgetNew::sendChatMessage()
{
    // Trimming drops Enter's trailing line break and surrounding blanks before the length check,
    // so they do not count toward the limit.
    QString text = ui->textEdit->toPlainText().trimmed();
    // An over-long text is dropped here without a note; the hint from on_textEdit_textChanged is
    // what tells the presenter.
    if (text.length() > kMaxLength)
        return;
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if ((oneLine.contains(QLatin1String("http://")) || oneLine.contains(QLatin1String("https://")))
        && oneLine.contains(QLatin1Char('.')))
        text = wrapLinks(oneLine);
    // If only Enter or blanks were typed, nothing is sent and the input is left as it is.
    if (text.isEmpty())
        return;
    if (!VelaRunoMessage::instance()->isChannelConnected()) {
        // A send now would be lost or left for a later connection the
        // presenter cannot see: the text stays, as typed, and waits for the
        // presenter to send it again once the room is back.
        keepUnsent();
        return;
    }
    // The private message names the sender from CRoomInfo with the fixed role "publisher". The
    // recipient comes from m_strPriUserId and m_strPriUserName, which are set when a recipient is
    // chosen. The time is the local clock as hh:mm:ss.
    if (m_bPriChat) {
        CRoomInfo *room = CRoomInfo::instance();
        const QJsonObject message{
            {QStringLiteral("fromuserid"), room->viewerId()},
            {QStringLiteral("fromusername"), room->userName()},
            {QStringLiteral("fromuserrole"), QStringLiteral("publisher")},
            {QStringLiteral("touserid"), m_strPriUserId},
            {QStringLiteral("tousername"), m_strPriUserName},
            {QStringLiteral("msg"), text},
            {QStringLiteral("time"), QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))},
        };
        VelaRunoIoMessageSendBin("private_chat", message);
    } else {
        // Public chat goes out as the text's raw UTF-8 bytes, with no JSON wrapper.
        VelaRunoIoMessageSendBin("chat_message", text.toUtf8());
    }
    // Clearing fires textChanged again while still inside on_textEdit_textChanged. The nested call
    // sees an empty text and rechecks the hint with length 0. The outer call then sees the input
    // changed and returns.
    ui->textEdit->clear();
}

void CChatWidgetNew::keepUnsent()
{
    QString typed = ui->textEdit->toPlainText();
    // Enter's line break would send again with the next keystroke.
    if (typed.endsWith(QLatin1Char('\n'))) {
        typed.chop(1);
        // setPlainText re-enters on_textEdit_textChanged. The text no longer ends in a line break,
        // so that call sends nothing and only rechecks the length.
        ui->textEdit->setPlainText(typed);
        // setPlainText leaves the cursor at the start, so it is moved back to where typing
        // continues.
        ui->textEdit->moveCursor(QTextCursor::End);
    }
    ui->maxwords->setText(tr("Not sent: room disconnected"));
    // UniqueConnection keeps repeated failed sends during one outage from stacking connections;
    // clearUnsentNote removes the connection on the first reconnect.
    connect(VelaRunoMessage::instance(), &VelaRunoMessage::sigSocketIOConnected, this,
            &CChatWidgetNew::clearUnsentNote, Qt::UniqueConnection);
}

void CChatWidgetNew::clearUnsentNote()
{
    disconnect(VelaRunoMessage::instance(), &VelaRunoMessage::sigSocketIOConnected, this,
               &CChatWidgetNew::clearUnsentNote);
    // The length note may have taken its place meanwhile.
    if (ui->maxwords->text() == tr("Not sent: room disconnected"))
        ui->maxwords->clear();
}

void CChatWidgetNew::initExpressionMenu()
{
    // The picker lives inside a QMenu through a QWidgetAction, so it pops up and closes like a
    // menu. Its chosen codes reach expressionChoice.
    m_expressionMenu = new QMenu(this);
    m_expressionMenu->setObjectName(QStringLiteral("expressionMenu"));
    m_expression = new CExpression(m_expressionMenu);
    m_expression->setExpressionDir(QStringLiteral("expression"));
    auto *action = new QWidgetAction(m_expressionMenu);
    action->setDefaultWidget(m_expression);
    m_expressionMenu->addAction(action);
    m_expressionMenu->setFixedSize(146, 126);
    m_expressionMenu->setStyleSheet(
        QStringLiteral("QMenu#expressionMenu{border:0px solid #dddddd;padding-left:0px;padding-top: "
                       "0px;padding-right: 0px;padding-bottom: 0px;};"));
    connect(m_expression, &CExpression::expressionChoice, this, &CChatWidgetNew::expressionChoice);
}

void CChatWidgetNew::on_toolButton_expression_clicked()
{
    // The button toggles the picker. When it opens, exec blocks until the menu closes, so
    // msgTipButtonMove runs only after the picker is gone.
    if (m_expression->isVisible()) {
        m_expressionMenu->close();
    } else {
        // CExpression hides itself when it loses focus, so it has to be shown again before each
        // opening. The offset of (-8, -130) places the menu above the button, about one menu
        // height up.
        m_expression->show();
        const QPoint at = ui->toolButton_expression->mapToGlobal(QPoint(-8, -130));
        m_expressionMenu->setGeometry(at.x(), at.y(), 145, 125);
        m_expressionMenu->exec(at);
    }
    msgTipButtonMove();
}

void CChatWidgetNew::expressionChoice(const QString &code)
{
    // The code is always appended at the end, wherever the cursor was. setPlainText fires
    // textChanged, so the length hint is rechecked.
    ui->textEdit->setPlainText(ui->textEdit->toPlainText() + code);
    ui->textEdit->moveCursor(QTextCursor::End);
}

void CChatWidgetNew::showPrivateView()
{
    // The private browser is rebuilt from the cache for the selected recipient before the two
    // views are swapped.
    showPrivateHistory();
    ui->textBrowser_pri->show();
    ui->textBrowser->hide();
    toHideTipNewMsg();
}

void CChatWidgetNew::onRecipientActivated(int index)
{
    const QString id = ui->comboBox_priName->itemData(index).toString();
    // Choosing the public entry always returns to the public view, whatever the check box says.
    // Any other entry sets the private recipient from the entry's data (the id) and its text (the
    // name).
    if (id == kAllUsers) {
        m_bPriChat = false;
        ui->textBrowser_pri->hide();
        ui->textBrowser->show();
        return;
    }
    m_bPriChat = true;
    m_strPriUserId = id;
    m_strPriUserName = ui->comboBox_priName->itemText(index);
    if (ui->checkBox_priv->isChecked())
        showPrivateView();
}

void CChatWidgetNew::setPrivOnly(bool on)
{
    if (on) {
        // Switching on shows the private view only when a private recipient is selected; switching
        // off always restores the public view.
        if (ui->comboBox_priName->currentData().toString() != kAllUsers)
            showPrivateView();
        ui->checkBox_priv->setToolTip(tr("show cur chat"));
        return;
    }
    ui->textBrowser->show();
    ui->textBrowser_pri->hide();
    ui->checkBox_priv->setToolTip(tr("show all chat"));
}

void CChatWidgetNew::showPrivateHistory()
{
    // Clearing first keeps the histories of two recipients from mixing. When the cache holds no
    // records for the id, the view stays empty.
    ui->textBrowser_pri->clear();
    const QString id = ui->comboBox_priName->currentData().toString();
    if (id == kAllUsers)
        return;
    if (const QVector<CPriChatDataS> *records = m_priChatCache.records(id)) {
        for (const CPriChatDataS &record : *records)
            appendPriMsg(record);
    }
}

void CChatWidgetNew::startPrivateChat(const QString &id, const QString &name)
{
    // The viewer cannot open a private chat with themselves.
    if (id == CRoomInfo::instance()->viewerId())
        return;
    m_bPriChat = true;
    ui->textEdit->setFocus();
    m_strPriUserId = id;
    m_strPriUserName = name;
    htmlUnescape(m_strPriUserName);
    // Each id is filed once. Its list entry keeps the first name filed, placed at position 1,
    // after the list's first entry.
    if (!m_priUsers.contains(id)) {
        m_priUsers.insert(id, m_strPriUserName);
        ui->comboBox_priName->insertItem(1, m_strPriUserName, id);
    }
    // By id: two users may share a name, and a name filed from a message is kept escaped.
    ui->comboBox_priName->setCurrentIndex(ui->comboBox_priName->findData(id));
    if (ui->checkBox_priv->isChecked())
        showPrivateView();
}

void CChatWidgetNew::anchorClicked(const QUrl &url)
{
    // For a link that is not a user link, the decoded record lacks these keys, so all four strings
    // come out empty.
    const QJsonObject record = decodeUserLink(url.toString());
    const QString userid = record.value(QStringLiteral("userid")).toString();
    const QString username = record.value(QStringLiteral("username")).toString();
    const QString toUserId = record.value(QStringLiteral("toUserId")).toString();
    const QString toUserName = record.value(QStringLiteral("toUserName")).toString();
    // An address, not a user: the private recipient stays as it is.
    if (userid.isEmpty() && username.isEmpty()) {
        openAddress(url);
        return;
    }
    openConversation(userid, username, toUserId, toUserName);
}

void CChatWidgetNew::openConversation(const QString &userid, const QString &username, const QString &toUserId,
                                      const QString &toUserName)
{
    // When the clicked message is the viewer's own private message, the other party is its
    // recipient. For example, userid = viewer and toUserId = S leads to startPrivateChat(S, its
    // name). Otherwise the sender is the other party.
    m_strPriUserId = toUserId.isEmpty() ? userid : toUserId;
    m_strPriUserName = toUserId.isEmpty() ? username : toUserName;
    if (userid == CRoomInfo::instance()->viewerId())
        startPrivateChat(toUserId, toUserName);
    else
        startPrivateChat(userid, username);
}

void CChatWidgetNew::openAddress(const QUrl &url)
{
    QUrl target = url;
    const QString text = url.toString();
    if (url.scheme().isEmpty() && text.startsWith(QLatin1String("www")))
        target = QUrl(QStringLiteral("http://") + text);
    if (!isOpenableScheme(target.scheme())) {
        qWarning() << "chat link not opened:" << text;
        return;
    }
    QDesktopServices::openUrl(target);
}

void CChatWidgetNew::linkPriUser(const QVariantList &list)
{
    // The list is ordered userid, username, toUserId, toUserName; a shorter list is ignored. It
    // then takes the same path as a clicked user link.
    if (list.size() < 4)
        return;
    const QString userid = list.at(0).toString();
    const QString username = list.at(1).toString();
    const QString toUserId = list.at(2).toString();
    const QString toUserName = list.at(3).toString();
    openConversation(userid, username, toUserId, toUserName);
}
