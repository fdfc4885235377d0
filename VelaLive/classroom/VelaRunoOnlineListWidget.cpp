/*
 * Draws one user row and carries its actions. An overlay stacked over the row's own widgets holds
 * the buttons and the status control, and its signals reach the kick, private-message and status
 * slots here. The view sets the user through setTeacher or setStudent, possibly again on a reused
 * row, so the action connections are unique. m_kind records what the row shows: 0 a presenter with
 * locked buttons, 1 an assistant, 2 a student. It gates status changes, kicks and reuse. m_touched
 * marks a row the pointer entered or whose kick was asked; such a row is never handed to another
 * student.
 */
#include "VelaRunoOnlineListWidget.h"

#include "ui_VelaRunoOnlineListWidget.h"

#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "VelaRunoMessage.h"
#include "VelaRunoOnlineNameList.h"

#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStackedLayout>
#include <QTextDocument>

namespace {
const int kRowHeight = 30;
const int kNameWidth = 120;
// The least room between a hovered row's name and its first button.
const int kNameGap = 2;

// Builds a compact one-key JSON object, for example {"userid":"42"} for key userid and id 42.
QByteArray userPayload(const char* key, const QString& userId)
{
    return QJsonDocument(QJsonObject{{QLatin1String(key), userId}}).toJson(QJsonDocument::Compact);
}
}

VelaRunoOnlineListWidget::VelaRunoOnlineListWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::VelaRunoOnlineListWidget)
{
    ui->setupUi(this);
    m_overlay = new VelaRunoOnlineNameList(this);
    auto* stack = new QStackedLayout(this);
    // StackAll keeps both layers visible, and making the overlay current puts it on top of the
    // head, name and role widgets.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(ui->widget);
    stack->addWidget(m_overlay);
    stack->setCurrentWidget(m_overlay);
    setFixedHeight(kRowHeight);
    // The head button only shows the icon; setHead gives it the same picture when disabled.
    ui->btn_head->setEnabled(false);
    m_overlay->hideButtons(false);
    connect(m_overlay, &VelaRunoOnlineNameList::sigStatusChange, this, &VelaRunoOnlineListWidget::slotStatusChange);
}

VelaRunoOnlineListWidget::~VelaRunoOnlineListWidget()
{
    delete ui;
}

void VelaRunoOnlineListWidget::setTeacher(QString userId, QString userName, int role)
{
    // Roles 0 and 2 get locked buttons and no kick or message connections; every other role is
    // shown as an assistant.
    if (role == 0 || role == 2) {
        setHead(role == 0 ? QStringLiteral(":/res/Resources/ico/chatTeacher.png")
                          : QStringLiteral(":/res/Resources/ico/chatAdmin.png"));
        ui->label_role->setText(role == 0 ? tr("[Teacher]") : tr("[host]"));
        m_kind = 0;
        m_overlay->lockButtons();
    } else {
        setHead(QStringLiteral(":/res/Resources/ico/chatAss.png"));
        ui->label_role->setText(tr("[Assistant]"));
        m_kind = 1;
        connectActions();
    }
    m_userId = userId;
    m_userName = userName;
    setName(userName);
}

void VelaRunoOnlineListWidget::setStudent(QString userId, QString userName)
{
    m_userId = userId;
    m_userName = userName;
    m_kind = 2;
    setHead(QStringLiteral(":/res/Resources/ico/chatStudent.png"));
    setName(userName);
    connectActions();
    // Hiding the role label and narrowing it to zero gives its room to the name; a reused student
    // row keeps this, since the view hands a spare row widget only to another student.
    ui->label_role->hide();
    ui->label_role->setFixedWidth(0);
}

void VelaRunoOnlineListWidget::setStatus(stuStatus status)
{
    // Status is ignored on presenter and assistant rows.
    if (m_kind != 2)
        return;
    m_status = status;
    m_overlay->setStatus(status);
}

int VelaRunoOnlineListWidget::rowHeight()
{
    return kRowHeight;
}

bool VelaRunoOnlineListWidget::canShowAnotherStudent() const
{
    return m_kind == 2 && !m_touched;
}

void VelaRunoOnlineListWidget::setHead(const QString& iconPath)
{
    // The same picture in every mode, so the disabled button shows it in colour.
    const QPixmap pixmap(iconPath);
    QIcon icon;
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        icon.addPixmap(pixmap, mode, QIcon::Off);
    ui->btn_head->setIcon(icon);
}

void VelaRunoOnlineListWidget::setName(const QString& userName)
{
    // Names come from the room: plain text in the label and in the tooltip.
    // Measured in the label's own font, which its style sheet sets.
    ui->label_name->ensurePolished();
    // The label shows at most 120 px of the name, cut with an ellipsis; the full name is kept in
    // m_userName.
    ui->label_name->setText(ui->label_name->fontMetrics().elidedText(userName, Qt::ElideRight, kNameWidth));
    ui->label_name->setToolTip(Qt::convertFromPlainText(userName));
}

void VelaRunoOnlineListWidget::fitNameBeforeButtons()
{
    // A long name ends before the buttons rather than under them.
    const QFontMetrics metrics = ui->label_name->fontMetrics();
    const int nameLeft = ui->label_name->mapTo(this, QPoint()).x() + ui->label_name->margin();
    // With the name starting at 40 px and the buttons at 140, room is 140 - 2 - 40 = 98; a wider
    // name is cut to 98 px, and a negative room is treated as zero.
    const int room = m_overlay->controlsLeft() - kNameGap - nameLeft;
    if (metrics.horizontalAdvance(ui->label_name->text()) > room)
        ui->label_name->setText(metrics.elidedText(m_userName, Qt::ElideRight, qMax(0, room)));
}

void VelaRunoOnlineListWidget::connectActions()
{
    // Once, however many users the row shows in turn.
    connect(m_overlay, &VelaRunoOnlineNameList::sigKillBtnClicked, this, &VelaRunoOnlineListWidget::toKillPeoPle,
            Qt::UniqueConnection);
    connect(m_overlay, &VelaRunoOnlineNameList::sigPriBtnClicked, this, &VelaRunoOnlineListWidget::toPriMsgPeople,
            Qt::UniqueConnection);
}

// Only black and default send a request; any other status sends nothing from here.
void VelaRunoOnlineListWidget::slotStatusChange(stuStatus status)
{
    // The row keeps its status until the room's next lists say otherwise.
    if (status == STATUS_BLACK)
        VelaRunoIoMessageSendBin("blacklist_user", userPayload("userid", m_userId));
    else if (status == STATUS_DEFAULT)
        VelaRunoIoMessageSendBin("remove_list", userPayload("userid", m_userId));
}

void VelaRunoOnlineListWidget::toKillPeoPle()
{
    if (m_kind == 0)
        return;
    // Set before the question opens, so the view deletes this row later rather than handing it to
    // another student while this call may still be running.
    m_touched = true;
    // The list may drop this row while the question is open; what the kick
    // needs is taken now and the row is only touched again if it is still there.
    const bool fromOverlay = sender() == m_overlay;
    const QString userId = m_userId;
    const int kind = m_kind;
    const QPointer<VelaRunoOnlineNameList> overlay(m_overlay);
    const int answer = KivMessageBox::question(tr("If you sure[") + m_userName + tr("]take out this room?"),
                                               CRoomInfo::instance()->mainWidget(), QString(), false, true);
    // Only the overlay's kill button goes on to kick; any other caller, an empty id or an answer
    // other than Ok ends here.
    if (answer != KivMessageBox::Ok || !fromOverlay || userId.isEmpty())
        return;
    if (overlay)
        overlay->setKillEnabled(false);
    VelaRunoIoMessageSendBin("kick_out", userPayload("viewerid", userId));
    GEosNotifyValue("killOutUser", userId);
    // The list subscribes to these topics and drops the row, which may delete this widget later.
    GEosNotifyValue(kind == 2 ? "deleteStudent" : "deleteTeacher", userId);
}

void VelaRunoOnlineListWidget::toPriMsgPeople()
{
    emit priMsgPeople(m_userId, m_userName);
}

void VelaRunoOnlineListWidget::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    // A hovered row is never reused, whatever it shows.
    m_touched = true;
    m_overlay->showButtons(m_kind);
    setStyleSheet(QStringLiteral("QWidget{background:#f0f4ff;}"));
    // Run after the buttons are shown, since their left edge sets the room for the name.
    fitNameBeforeButtons();
}

void VelaRunoOnlineListWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_overlay->hideButtons(true);
    setStyleSheet(QStringLiteral("QWidget{background:#f5f8ff;}"));
    // Restores the 120 px cut from the full name, undoing the narrower one made for the buttons.
    setName(m_userName);
}
