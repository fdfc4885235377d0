/*
 * Shows the room's chat and the new-message tip. Public messages from the message hub are cut,
 * escaped and formatted. They are then queued and written into the public view in one batch per
 * turn of the event loop. Private messages go through formatPrivateMessage, which also files them
 * and updates the recipient list. The tip button appears when a message arrives while the visible
 * view is scrolled up, and hides when that view reaches its end. Its position is set on a 200 ms
 * timer that restarts on each resize or tip.
 */
#include "CChatWidgetNew.h"

#include "CExpression.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "LengthLimitHint.h"
#include "VelaRunoMessage.h"

#include <QAction>
#include <QEvent>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolButton>

#include "ui_CChatWidgetNew.h"

namespace {
const int kTipDelayMs = 200;

bool isBlankOnly(const QString &text)
{
    // Removing the blanks covers both cases. "   " and an empty string are both blank-only, so
    // such messages are never shown.
    return text == QLatin1String(" ") || QString(text).remove(QLatin1Char(' ')).isEmpty();
}

QString inDiv(const QString &html)
{
    // Every shown message is wrapped in this div, which gives it the same left, right and top
    // margins.
    return QStringLiteral("<div style=\"margin-left:15px;margin-right:10px;margin-top:2px;\">") + html
           + QStringLiteral("</div>");
}
} // namespace

CChatWidgetNew::CChatWidgetNew(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::VelaRunoChatWidgetNew)
{
    ui->setupUi(this);
    // The private view starts hidden, so currentView and the tip start out on the public view.
    ui->textBrowser_pri->hide();
    m_limitHint = new LengthLimitHint(ui->textEdit, ui->maxwords, kMaxLength, 9);

    for (QTextBrowser *view : {ui->textBrowser, ui->textBrowser_pri}) {
        connect(view, &QTextBrowser::anchorClicked, this, &CChatWidgetNew::anchorClicked);
        connect(view, &QWidget::customContextMenuRequested, this, &CChatWidgetNew::onCustomContextMenuRequested);
    }
    connect(ui->textBrowser->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CChatWidgetNew::slotMsgValueChange);
    connect(ui->textBrowser_pri->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CChatWidgetNew::slotPriMsgValueChanged);
    connect(ui->toolButton_send, &QToolButton::clicked, this, &CChatWidgetNew::sendChatMessage);
    initNewMessageTip();

    VelaRunoMessage *hub = VelaRunoMessage::instance();
    connect(hub, &VelaRunoMessage::sigSocketIO_chatMsg, this, &CChatWidgetNew::appendMsg);
    connect(hub, &VelaRunoMessage::sigSocketIO_priChatMsg, this, &CChatWidgetNew::appendPrivateMsg);
    GEosSubscribe("linkPriUser", this, SLOT(linkPriUser(const QVariantList &)));

    initExpressionMenu();

    ui->checkBox_priv->setToolTip(tr("show all chat"));
    connect(ui->checkBox_priv, &QCheckBox::clicked, this, &CChatWidgetNew::setPrivOnly);

    ui->comboBox_priName->setView(new QListView(ui->comboBox_priName));
    // Item 0 of the recipient list carries "all" as its data. Partners found later are inserted
    // after it, at index 1.
    ui->comboBox_priName->setItemData(0, QStringLiteral("all"), Qt::UserRole);
    connect(ui->comboBox_priName, QOverload<int>::of(&QComboBox::activated), this,
            &CChatWidgetNew::onRecipientActivated);

    ui->textBrowser->installEventFilter(this);
    ui->checkBox_priv->installEventFilter(this);

    initUserMenu();

    // Teacher and host share one colour. A role missing from this map gives an empty colour
    // string.
    m_roleColors.insert(QStringLiteral("publisher"), QStringLiteral("#0f97e5"));
    m_roleColors.insert(QStringLiteral("teacher"), QStringLiteral("#03990b"));
    m_roleColors.insert(QStringLiteral("host"), QStringLiteral("#03990b"));
    m_roleColors.insert(QStringLiteral("student"), QStringLiteral("#666666"));
    m_roleColors.insert(QStringLiteral("systemMsg"), QStringLiteral("#f88119"));

    // The filter is installed on the public view, the privacy check box and the input. A Show
    // event of any of them scrolls both views to their ends.
    ui->textEdit->installEventFilter(this);
}

CChatWidgetNew::~CChatWidgetNew()
{
    delete ui;
}

bool CChatWidgetNew::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->textEdit) {
        if (event->type() == QEvent::FocusIn)
            ui->textEdit->setPlaceholderText(QString());
        else if (event->type() == QEvent::FocusOut && ui->textEdit->toPlainText().isEmpty())
            ui->textEdit->setPlaceholderText(tr("在此发言"));
    }
    // This test is not limited to one watched object, so showing the public view or the check box
    // scrolls both views to their last messages.
    if (event->type() == QEvent::Show)
        readLastMsg();
    return QWidget::eventFilter(watched, event);
}

void CChatWidgetNew::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Every resize restarts the tip timer, so the tip button is placed once after resizing
    // settles.
    msgTipButtonMove();
}

void CChatWidgetNew::appendMsg(const QString &userid, const QString &username, const QString &msg,
                               const QString &userRole, const QString &time)
{
    if (isBlankOnly(msg))
        return;
    // The message is cut before it is escaped, so the limit counts characters as sent, not their
    // entities, and no cut splits an entity.
    QString text = shownMessage(msg);
    QString name = shownName(username);
    escapeMessageText(text);
    escapeMessageText(name);
    queueForView(inDiv(formatPublicMessage(userid, name, text, userRole, time)));
    emit sigRecvNewMessage_changePicture();
}

void CChatWidgetNew::appendPrivateMsg(const QString &userid, const QString &username, const QString &toUserId,
                                      const QString &toUserName, const QString &fromUserRole, const QString &msg,
                                      const QString &time)
{
    // A message whose sender is also its recipient is dropped.
    if (isBlankOnly(msg) || userid == toUserId)
        return;
    QString text = shownMessage(msg);
    QString name = shownName(username);
    escapeMessageText(text);
    // The sender's name is escaped with htmlEscape only, so its blanks stay blanks, unlike
    // escapeMessageText.
    htmlEscape(name);
    queueForView(
        inDiv(formatPrivateMessage(userid, name, toUserId, shownName(toUserName), text, fromUserRole, time)));
    emit sigRecvNewMessage_changePicture();
}

void CChatWidgetNew::appendPriMsg(CPriChatDataS data)
{
    if (isBlankOnly(data.msg))
        return;
    const QString html = inDiv(formatPrivateRecord(data));
    // The tip check runs before the append, while the scroll bar still shows where the reader was.
    // Appending at the end keeps a reader who was at the end there.
    checkNewMessageTip();
    ui->textBrowser_pri->append(html);
}

void CChatWidgetNew::queueForView(const QString &html)
{
    // A busy room delivers many lines in one turn of the event loop: they
    // are laid out and scrolled to together at its end, not one by one.
    m_queued << html;
    // Only the first line of a batch schedules showQueued; later lines join the waiting list.
    // Example: three messages in one turn give one call that writes three blocks.
    if (m_queued.size() == 1)
        QMetaObject::invokeMethod(this, &CChatWidgetNew::showQueued, Qt::QueuedConnection);
}

void CChatWidgetNew::showQueued()
{
    // With nothing waiting there is nothing to write, and the scroll position is left alone.
    if (m_queued.isEmpty())
        return;
    checkNewMessageTip();
    // As QTextEdit::append does for each line: a new block in the view's
    // formats, the view kept at its end when it was there.
    QTextBrowser *view = ui->textBrowser;
    QScrollBar *bar = view->verticalScrollBar();
    // atEnd is read before inserting, since the inserted lines raise the maximum.
    const bool atEnd = bar->value() >= bar->maximum();
    const QTextCursor shown = view->textCursor();
    QTextCursor end(view->document());
    end.beginEditBlock();
    end.movePosition(QTextCursor::End);
    for (const QString &html : qAsConst(m_queued)) {
        // The first line of an empty document uses the existing block, so the view does not start
        // with an empty block.
        if (view->document()->isEmpty())
            end.setCharFormat(shown.charFormat());
        else
            end.insertBlock(shown.blockFormat(), shown.charFormat());
        end.insertHtml(html);
    }
    // One edit block for the whole batch, so the document is laid out once.
    end.endEditBlock();
    m_queued.clear();
    if (atEnd)
        bar->setValue(bar->maximum());
}

QWidget *CChatWidgetNew::findParentWidget() const
{
    // This is the nearest ancestor with that object name, or null when there is none.
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (widget->objectName() == QLatin1String("CRightSideWidget"))
            return widget;
    }
    return nullptr;
}

QTextBrowser *CChatWidgetNew::currentView() const
{
    return ui->textBrowser->isHidden() ? ui->textBrowser_pri : ui->textBrowser;
}

void CChatWidgetNew::initNewMessageTip()
{
    m_tipButton = new QToolButton(this);
    m_tipButton->setStyleSheet(
        QStringLiteral("QToolButton{                               background-color:transparent;            "
                       "background-image: url(%1);color:black;    min-width:72px;    min-height:28px;    "
                       "max-width:72px;    max-height:28px;}")
            .arg(QStringLiteral(":/Resources/tt/notice.png")));
    // The tip starts hidden. Clicking it calls readLastMsg, and the scroll-bar slots then hide it.
    m_tipButton->hide();
    m_tipButton->setCursor(Qt::OpenHandCursor);
    connect(m_tipButton, &QToolButton::clicked, this, &CChatWidgetNew::readLastMsg);
    connect(&m_tipTimer, &QTimer::timeout, this, &CChatWidgetNew::tipTimerTimeout);
}

void CChatWidgetNew::checkNewMessageTip()
{
    const QScrollBar *bar = currentView()->verticalScrollBar();
    // The tip is shown only when the visible view is scrolled above its end.
    if (bar->value() < bar->maximum())
        toTipNewMsg();
}

void CChatWidgetNew::readLastMsg()
{
    // Both views are scrolled, whichever one is visible.
    for (QTextBrowser *view : {ui->textBrowser, ui->textBrowser_pri})
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

void CChatWidgetNew::slotMsgValueChange(int value)
{
    // A hidden view's scroll changes never hide the tip, so the tip follows only the view the user
    // sees.
    if (!ui->textBrowser->isHidden() && value == ui->textBrowser->verticalScrollBar()->maximum())
        toHideTipNewMsg();
}

void CChatWidgetNew::slotPriMsgValueChanged(int value)
{
    if (!ui->textBrowser_pri->isHidden() && value == ui->textBrowser_pri->verticalScrollBar()->maximum())
        toHideTipNewMsg();
}

void CChatWidgetNew::toTipNewMsg()
{
    msgTipButtonMove();
    m_tipButton->show();
}

void CChatWidgetNew::toHideTipNewMsg()
{
    m_tipButton->hide();
}

void CChatWidgetNew::msgTipButtonMove()
{
    // start() restarts a running timer, so repeated calls move the button once, 200 ms after the
    // last call.
    m_tipTimer.start(kTipDelayMs);
}

void CChatWidgetNew::tipTimerTimeout()
{
    // Stopping on the first timeout makes the timer fire once per start.
    m_tipTimer.stop();
    // Example: with the 72-by-28 button from its style sheet and a height of 600, the button goes
    // to (200, 430).
    m_tipButton->move(272 - m_tipButton->width(), height() - m_tipButton->height() - 142);
}
