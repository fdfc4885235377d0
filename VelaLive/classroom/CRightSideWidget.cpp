/*
 * Builds the right-hand panel as a stack of pages switched by exclusive picture tab buttons, and
 * keeps it in step with the room. Posts from the VelaRunoMessage hub, the observer scheduler and
 * the broadcast engine's publish signals arrive as slots that refresh the online list, the
 * announcement, the speak panel and the answer card button. Each online list is parsed into
 * presenter and student maps that roleToString reads; users kicked in the last 20 ticks of a
 * one-second timer are left out. The answer card button follows publish and stream-holder changes,
 * while the roll call and lottery entries are rechecked each time the more menu opens. The
 * broadcast, lottery and answer card dialogs are built per use and deleted after their modal run;
 * the roll call dialog is built once and kept until the panel is destroyed.
 */
#include "CRightSideWidget.h"

#include "CBoardCast.h"
#include "CBroadcastEngine.h"
#include "CLotteryWidget.h"
#include "CQSMainWidget.h"
#include "CRollCallWidget.h"
#include "CRoomInfo.h"
#include "CVote.h"
#include "GEosObserverScheduler.h"
#include "KivDialog.h"
#include "MainWindow.h"
#include "VelaRunoMessage.h"
#include "WindowInputBlocker.h"
#include "WindowPlacement.h"
#include "ui_CRightSideWidget.h"

#include <QAction>
#include <QButtonGroup>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPointer>

namespace {

// Pictures the answer card button for its normal, disabled and hover, pressed or checked states;
// applyVoteButtonStyle puts it back when the button is refreshed or publishing stops.
const char kVoteButtonStyle[] =
    "QPushButton{background:white;border:0px;border-radius:0px;"
    "border-image:url(:/res/Resources/newMac/voteBtn_normal.png);}"
    "QPushButton:disabled, QPushButton:checked:disabled{"
    "border-image:url(:/res/Resources/newMac/voteBtn_disabled.png);}"
    "QPushButton:hover, QPushButton:pressed, QPushButton:checked{background:#F5F8FF;"
    "border-image:url(:/res/Resources/newMac/voteBtn_hover.png);}";

// Timeouts of the one-second kick timer for which a kicked user stays out of the online list,
// about 20 s; online lists arriving meanwhile skip the user and lower the count.
const int kKickedTicks = 20;

} // namespace

CRightSideWidget::CRightSideWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CRightSideWidget)
{
    ui->setupUi(this);
    m_moreMenu = new QMenu(this);
    m_moreMenu->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Opening the chat or questions tab puts back its plain picture, clearing the "_new" marker
    // that arriving messages set while that tab was not checked.
    connect(ui->chatBtn, &QPushButton::clicked, this, [this] {
        showPage(ui->chatWidget);
        setTabPicture(ui->chatBtn, QStringLiteral("chatBtn.png"));
    });
    connect(ui->audioBtn, &QPushButton::clicked, this, [this] {
        ui->flash->repaint();
        ui->audioInteractionWidget->repaint();
        showPage(ui->audioInteractionWidget);
    });
    connect(ui->noticeBtn, &QPushButton::clicked, this, [this] { showPage(ui->noticeWidget); });
    connect(ui->QABtn, &QPushButton::clicked, this, [this] {
        showPage(ui->onlineQuestion_AnswerWidget);
        setTabPicture(ui->QABtn, QStringLiteral("qaBtn.png"));
    });
    connect(ui->onlineUsersBtn, &QPushButton::clicked, this, [this] { showPage(ui->onlineUserListWidget); });
    connect(ui->onlineQuestion_AnswerWidget, &VelaRunoOnlineQuestionAnswer::sigNewMessage, this, [this] {
        if (!ui->QABtn->isChecked())
            setTabPicture(ui->QABtn, QStringLiteral("qaBtn_new.png"));
    });
    connect(ui->chatWidget, &CChatWidgetNew::sigRecvNewMessage_changePicture, this, [this] {
        if (!ui->chatBtn->isChecked())
            setTabPicture(ui->chatBtn, QStringLiteral("chatBtn_new.png"));
    });
    // The speak tab shows whether an interaction is running, whichever page is open.
    connect(ui->flash, &VelaRunoFlashWidget::sigStartInteraction, this,
            [this] { setTabPicture(ui->audioBtn, QStringLiteral("audioing.png")); });
    connect(ui->flash, &VelaRunoFlashWidget::sigStopInteraction, this,
            [this] { setTabPicture(ui->audioBtn, QStringLiteral("audio.png")); });

    // The group makes the checkable tabs exclusive, so checking one unchecks the others, which the
    // "new message" tests in the lambdas above depend on.
    auto* tabs = new QButtonGroup(this);
    for (QPushButton* button : {ui->chatBtn, ui->audioBtn, ui->QABtn, ui->onlineUsersBtn, ui->noticeBtn,
                                ui->voteBtn, ui->pushButton_more})
        tabs->addButton(button);
    // The application style sheet pictures the tab buttons by these names.
    ui->chatBtn->setObjectName(QStringLiteral("chatBtn"));
    ui->audioBtn->setObjectName(QStringLiteral("audioBtn"));
    ui->QABtn->setObjectName(QStringLiteral("qaBtn"));
    ui->onlineUsersBtn->setObjectName(QStringLiteral("onlineUserBtn"));
    ui->noticeBtn->setObjectName(QStringLiteral("noticeBtn"));
    ui->pushButton_more->setObjectName(QStringLiteral("moreBtn"));
    for (QPushButton* button : {ui->chatBtn, ui->audioBtn, ui->QABtn, ui->onlineUsersBtn, ui->noticeBtn,
                                ui->pushButton_more})
        button->setCheckable(true);

    // Creates the menu actions and leaves the answer card button disabled until a publish or
    // stream message enables it.
    initMoreMenu();

    VelaRunoMessage* hub = VelaRunoMessage::instance();
    connect(hub, &VelaRunoMessage::sigSocketIO_onlineList, this, &CRightSideWidget::slotSocketIO_onlineList);
    connect(hub, &VelaRunoMessage::sigSocketIO_question, ui->onlineQuestion_AnswerWidget,
            &VelaRunoOnlineQuestionAnswer::appendQuestion);
    connect(hub, &VelaRunoMessage::sigSocketIO_answer, ui->onlineQuestion_AnswerWidget,
            &VelaRunoOnlineQuestionAnswer::appendAnswer);
    connect(hub, &VelaRunoMessage::sigSocketIO_announcement, this, &CRightSideWidget::slotSocketIO_announcement);
    connect(hub, &VelaRunoMessage::sigSocketIO_HideFlaseWidget, this, &CRightSideWidget::slotSocketIO_switchstream);
    connect(hub, &VelaRunoMessage::sigSocketIO_ShowFlashWidget, this,
            &CRightSideWidget::slotSocketIO_ShowFlashWidget);
    connect(hub, &VelaRunoMessage::sigMsg_toStartPublish, this, &CRightSideWidget::updateVoteBtnStatus);
    connect(hub, &VelaRunoMessage::sigMsg_toStopPublish, this, &CRightSideWidget::updateVoteBtnStatus);
    CBroadcastEngine* engine = CBroadcastEngine::instance();
    // Queued, so the publish slots run from this panel's event loop rather than inside the
    // engine's emit, whatever thread emits.
    connect(engine, &CBroadcastEngine::signalStartPublish, this,
            &CRightSideWidget::slotSocketIO_StartPublishFlashWidget, Qt::QueuedConnection);
    connect(engine, &CBroadcastEngine::signalStopPublish, this,
            &CRightSideWidget::slotSocketIO_StopPublishFlashWidget, Qt::QueuedConnection);
    connect(ui->onlineUserListWidget, &VelaRunoOnlineList::priMsgPeople, this, &CRightSideWidget::slotPriMsgPeople);

    // Starts on the chat page; in an open-host room the speak panel starts hidden, which may also
    // send the disable message (see showFlashWidget); otherwise the multi-speaker area is hidden.
    setCurForChat();
    if (CRoomInfo::instance()->openHostMode())
        showFlashWidget(false);
    else
        ui->mutiSpeakerWidget->hide();

    setMouseTracking(true);
    // These SLOT strings are matched by name at run time, so they must follow any rename or
    // parameter change of the slots.
    GEosSubscribe("publishQuestionnaire", this, SLOT(onSlotPublishQuestionnaire()));
    GEosSubscribe("stopQuestionnaire", this, SLOT(onSlotStopQuestionnaire()));
    GEosSubscribe("linkPriUser", this, SLOT(linkPriUser(QVariantList)));
    GEosSubscribe("killOutUser", this, SLOT(slotKillOutUser(QVariantList)));
    // The timer is started only by slotKillOutUser and stops itself once no kicked user is left.
    connect(&m_kickTimer, &QTimer::timeout, this, &CRightSideWidget::onKillOutTimer);
}

CRightSideWidget::~CRightSideWidget()
{
    // The roll call widget was created under its dialog and goes first, so the dialog does not
    // delete it a second time; the two are created together in showRollCallWidget.
    if (m_rollCallDialog) {
        delete m_rollCallWidget;
        delete m_rollCallDialog;
    }
    delete ui;
}

void CRightSideWidget::removeQATab()
{
    ui->QABtn->hide();
    ui->stackedWidget->removeWidget(ui->onlineQuestion_AnswerWidget);
}

void CRightSideWidget::removeChatTab()
{
    ui->chatBtn->hide();
    ui->stackedWidget->removeWidget(ui->chatWidget);
}

void CRightSideWidget::removeOnlineUserTab()
{
    ui->onlineUsersBtn->hide();
    ui->stackedWidget->removeWidget(ui->onlineUserListWidget);
}

QString CRightSideWidget::roleToString(const QString& userId, const QString& defaultRole) const
{
    QString role;
    const auto teacher = m_teachers.constFind(userId);
    if (teacher != m_teachers.constEnd()) {
        switch (teacher->role) {
        case 0:
            role = QStringLiteral("publisher");
            break;
        case 1:
            role = QStringLiteral("teacher");
            break;
        case 2:
            role = QStringLiteral("host");
            break;
        default:
            role = defaultRole;
            break;
        }
    }
    // An id in both maps, say a presenter with role 2 that is also listed as a student, comes out
    // "student"; a role number other than 0 to 2 falls back to defaultRole.
    if (m_students.contains(userId))
        role = QStringLiteral("student");
    // An id in neither map leaves role empty, so defaultRole comes back.
    return role.isEmpty() ? defaultRole : role;
}

void CRightSideWidget::showPage(QWidget* page)
{
    // A page a layout removed is no longer in the stack.
    if (ui->stackedWidget->indexOf(page) >= 0)
        ui->stackedWidget->setCurrentWidget(page);
}

void CRightSideWidget::setTabPicture(QPushButton* button, const QString& picture)
{
    button->setStyleSheet(QStringLiteral("QPushButton:hover, QPushButton:checked {background:#F5F8FF;}"
                                         "QPushButton {border-image: url(:/newMac/Resources/newMac/%1);"
                                         "border-radius:0px;background: white;}")
                              .arg(picture));
}

void CRightSideWidget::setCurForChat()
{
    showPage(ui->chatWidget);
    ui->chatBtn->setChecked(true);
}

void CRightSideWidget::slotSocketIO_onlineList(QByteArray onlineList)
{
    // Emptied before the room check: a list of another room leaves no roles.
    m_teachers.clear();
    m_students.clear();

    const QJsonObject root = QJsonDocument::fromJson(onlineList).object();
    const QString roomId = root.value(QStringLiteral("roomId")).toString();
    // The count is stored before the room check, so a list for another room still replaces it,
    // although that count never reaches the list widget.
    m_userCount = root.value(QStringLiteral("userCount")).toInt();
    const QString ownRoomId = CRoomInfo::instance()->roomId();
    if (roomId != ownRoomId) {
        qDebug() << "viewId:" << ownRoomId << " roomId:" << roomId;
        return;
    }

    const QJsonArray users = root.value(QStringLiteral("onlineUsers")).toArray();
    for (const QJsonValue& value : users) {
        const QJsonObject user = value.toObject();
        const QString id = user.value(QStringLiteral("id")).toString();
        if (id.isEmpty())
            continue;
        // This marker id switches the list to administrators only; the marker entry itself then
        // goes through the checks below like any other.
        if (id == QLatin1String("exceed_max_threshold"))
            ui->onlineUserListWidget->onlyShowAdmin();
        // A user still in the kick hold is neither listed nor counted: the server's count drops by
        // one for each such entry, e.g. userCount 30 with two held ids shows 28.
        if (m_kickedUsers.contains(id)) {
            --m_userCount;
            continue;
        }
        const QString name = user.value(QStringLiteral("name")).toString();
        const QString role = user.value(QStringLiteral("role")).toString();
        // Entries with any other role stay out of both maps but remain in the count.
        if (role == QLatin1String("teacher"))
            m_teachers.insert(id, COnlineTeacherDataS{name, 1});
        else if (role == QLatin1String("host"))
            m_teachers.insert(id, COnlineTeacherDataS{name, 2});
        else if (role == QLatin1String("publisher"))
            m_teachers.insert(id, COnlineTeacherDataS{name, 0});
        else if (role == QLatin1String("student"))
            m_students.insert(id, name);
    }
    ui->onlineUserListWidget->setUserCount(m_userCount);

    // Only the keys of the white and black list objects are used, as user ids.
    const QStringList whiteList = root.value(QStringLiteral("whiteList")).toObject().keys();
    const QStringList blackList = root.value(QStringLiteral("blackList")).toObject().keys();
    ui->chatWidget->setBlackList(blackList);
    ui->onlineUserListWidget->updateUsers(m_teachers, m_students, whiteList, blackList);

    // A JSON boolean reads as an empty text: only the text "true" allows.
    const QJsonObject settings = root.value(QStringLiteral("roomSettings")).toObject();
    ui->chatWidget->slotSetSlienceCheckBox(settings.value(QStringLiteral("allow_chat")).toString()
                                           == QLatin1String("true"));
    ui->onlineQuestion_AnswerWidget->setAllowQA(settings.value(QStringLiteral("allow_question")).toString()
                                                == QLatin1String("true"));
}

// A repeated kick of a held id neither restarts its 20 ticks nor lowers the count again; the timer
// is started only when idle, so the holds of several users share one timer.
void CRightSideWidget::slotKillOutUser(QVariantList args)
{
    if (args.isEmpty())
        return;
    const QString id = args.first().toString();
    if (!m_kickedUsers.contains(id)) {
        m_kickedUsers.insert(id, kKickedTicks);
        --m_userCount;
        ui->onlineUserListWidget->setUserCount(m_userCount);
    }
    if (!m_kickTimer.isActive())
        m_kickTimer.start(1000);
}

void CRightSideWidget::onKillOutTimer()
{
    // The keys are copied first because entries are removed while walking. An entry added with 20
    // ticks is dropped on the 20th timeout: the 19th leaves 1, the 20th makes 0, which is below 1.
    const QStringList ids = m_kickedUsers.keys();
    for (const QString& id : ids) {
        int& ticks = m_kickedUsers[id];
        if (--ticks < 1)
            m_kickedUsers.remove(id);
    }
    if (m_kickedUsers.isEmpty())
        m_kickTimer.stop();
}

void CRightSideWidget::slotPriMsgPeople(QString userId, QString userName)
{
    // Switches to the chat page before the private conversation opens there.
    setCurForChat();
    ui->chatWidget->startPrivateChat(userId, userName);
}

void CRightSideWidget::linkPriUser(QVariantList args)
{
    Q_UNUSED(args)
    // The chat page takes the same post itself and opens the conversation.
    ui->chatBtn->click();
}

void CRightSideWidget::slotSocketIO_announcement(QString strAction, QString strAnnouncement)
{
    // Any other action is ignored.
    if (strAction == QLatin1String("release"))
        ui->noticeWidget->setNotice(strAnnouncement);
    else if (strAction == QLatin1String("remove"))
        ui->noticeWidget->clearNotice();
}

void CRightSideWidget::showFlashWidget(bool show)
{
    // Every hide adds another stretch to verticalLayout_3 and resets the panel's open button; the
    // disable_speak_interaction message goes out outside open-host mode, or for the main speaker.
    ui->flash->setVisible(show);
    if (show)
        return;
    ui->verticalLayout_3->addStretch();
    ui->flash->setOpenButtonState(true, true);
    const CRoomInfo* room = CRoomInfo::instance();
    if (!room->openHostMode() || room->mainSpeaker())
        VelaRunoMessageIoSendOnlyAction("disable_speak_interaction");
}

void CRightSideWidget::slotSocketIO_ShowFlashWidget(bool show)
{
    // Only in open-host mode: a show request is followed only by the stream host, while a hide
    // request hides the panel whether or not this user holds the stream.
    const CRoomInfo* room = CRoomInfo::instance();
    if (!room->openHostMode())
        return;
    if (room->streamHost())
        showFlashWidget(show);
    if (!show)
        showFlashWidget(false);
}

void CRightSideWidget::slotSocketIO_switchstream(QString streamHolderId)
{
    CRoomInfo* room = CRoomInfo::instance();
    qDebug() << "slotSocketIO_switchStream    当前登录的ID" << room->streamLoginId() << "服务器返回的当前主讲ID: "
             << streamHolderId << room->streamHost();
    // This user holds the stream when the server's holder id equals its own stream login id; the
    // speak panel follows that only while live, but the answer card button is refreshed either
    // way.
    const bool isHost = streamHolderId == room->streamLoginId();
    room->setStreamHost(isHost);
    if (room->liveStatus())
        showFlashWidget(isHost);
    updateVoteBtnStatus();
}

bool CRightSideWidget::questionnaireRunning()
{
    CQSMainWidget* questionnaires = CQSMainWidget::instance();
    // False when there is no questionnaire instance or no data manager.
    return questionnaires && questionnaires->dataManager() && questionnaires->dataManager()->hasPublished();
}

bool CRightSideWidget::voteAllowed() const
{
    const CRoomInfo* room = CRoomInfo::instance();
    const bool open = room->openHostMode();
    const bool publishing = room->publishing();
    // Outside open-host mode only publishing counts; in open-host mode the room must also be live
    // and this user must hold the stream, e.g. publishing without holding the stream gives false.
    const bool live = open ? room->liveStatus() && room->streamHost() && publishing : publishing;
    return !questionnaireRunning() && live;
}

bool CRightSideWidget::toolsAllowed() const
{
    const CRoomInfo* room = CRoomInfo::instance();
    const bool open = room->openHostMode();
    // The same conditions as voteAllowed written another way: each open-host requirement drops out
    // when open-host mode is off.
    return !questionnaireRunning() && room->publishing() && (!open || room->liveStatus())
        && (!open || room->streamHost());
}

QString CRightSideWidget::voteDisabledTip() const
{
    // The tip speaks of class starting in document mode and of the live broadcast starting
    // otherwise.
    return CRoomInfo::instance()->isDocumentMode() ? tr("上课后才能使用") : tr("开始直播后才能使用");
}

void CRightSideWidget::applyVoteButtonStyle()
{
    ui->voteBtn->setStyleSheet(QLatin1String(kVoteButtonStyle));
}

void CRightSideWidget::updateVoteBtnStatus()
{
    const bool enabled = voteAllowed();
    // The tip is cleared only when the button is enabled.
    ui->voteBtn->setToolTip(enabled ? QString() : voteDisabledTip());
    applyVoteButtonStyle();
    ui->voteBtn->setEnabled(enabled);
}

void CRightSideWidget::slotSocketIO_StartPublishFlashWidget(int result, QString strStartData)
{
    Q_UNUSED(strStartData)
    const CRoomInfo* room = CRoomInfo::instance();
    // Result 0 is taken as success for showing the speak panel. This slot only ever enables the
    // answer card, and it does not reapply the style.
    if (result == 0 && room->liveStatus() && room->streamHost() && room->openHostMode())
        showFlashWidget(true);
    if (voteAllowed()) {
        ui->voteBtn->setEnabled(true);
        ui->voteBtn->setToolTip(QString());
    }
}

void CRightSideWidget::slotSocketIO_StopPublishFlashWidget(int result)
{
    Q_UNUSED(result)
    if (CRoomInfo::instance()->openHostMode())
        showFlashWidget(false);
    ui->voteBtn->setToolTip(voteDisabledTip());
    applyVoteButtonStyle();
    ui->voteBtn->setEnabled(false);
    qDebug() << "voteBtn enabled:" << ui->voteBtn->isEnabled();
}

void CRightSideWidget::onSlotPublishQuestionnaire()
{
    // A running questionnaire locks the answer card without a tip; onSlotStopQuestionnaire reopens
    // it under voteAllowed's conditions minus the questionnaire test, since one has just stopped.
    ui->voteBtn->setEnabled(false);
    ui->voteBtn->setToolTip(QString());
}

void CRightSideWidget::onSlotStopQuestionnaire()
{
    const CRoomInfo* room = CRoomInfo::instance();
    const bool open = room->openHostMode();
    if (room->publishing() && (!open || room->liveStatus()) && (!open || room->streamHost())) {
        ui->voteBtn->setToolTip(QString());
        ui->voteBtn->setEnabled(true);
    }
}

void CRightSideWidget::initMoreMenu()
{
    m_rollCallAction = new QAction(tr("签到"), this);
    m_lotteryAction = new QAction(tr("抽奖"), this);
    m_questionnaireAction = new QAction(tr("问卷"), this);
    m_broadcastAction = new QAction(tr("广播"), this);
    for (QAction* action : {m_rollCallAction, m_lotteryAction, m_questionnaireAction, m_broadcastAction})
        m_moreMenu->addAction(action);
    connect(m_rollCallAction, &QAction::triggered, this, &CRightSideWidget::showRollCallWidget);
    connect(m_lotteryAction, &QAction::triggered, this, &CRightSideWidget::showLotteryWidget);
    connect(m_questionnaireAction, &QAction::triggered, this, &CRightSideWidget::showQSWidget);
    connect(m_broadcastAction, &QAction::triggered, this, &CRightSideWidget::showBoardcastWidget);
    connect(ui->voteBtn, &QPushButton::clicked, this, &CRightSideWidget::showVoteWidget);
    connect(ui->pushButton_more, &QPushButton::clicked, this, &CRightSideWidget::popupMoreMenu);
    ui->voteBtn->setToolTip(voteDisabledTip());
    ui->voteBtn->setEnabled(false);
}

void CRightSideWidget::popupMoreMenu()
{
    // Only roll call and lottery follow toolsAllowed; questionnaire and broadcast are not disabled
    // here.
    const bool tools = toolsAllowed();
    m_rollCallAction->setEnabled(tools);
    m_lotteryAction->setEnabled(tools);
    m_moreMenu->setMouseTracking(true);
    // The menu opens 50 px left of and 20 px above the button's top-left corner, in global
    // coordinates.
    const QPoint at = ui->pushButton_more->mapToGlobal(QPoint(-50, -20));

    // A mini window docked at the top of the screen would slide away while
    // the pointer is on the menu: keep it one pixel down, below other
    // windows and without input until the menu closes.
    QPointer<MainWindow> window = CRoomInfo::instance()->mainWindow();
    const QPoint windowPos = window ? window->pos() : QPoint();
    const bool docked = window && windowPos.y() < 1 && window->isShowMini();
    if (docked) {
        setWindowInputBlocked(window, true);
        placeWindow(window, QPoint(windowPos.x(), 1), window->size(), false);
    }
    // exec runs a nested event loop until the menu closes, so the window may be gone or undocked
    // by then; the QPointer catches the first case.
    m_moreMenu->exec(at);
    if (docked && window) {
        // Input comes back whatever happened meanwhile, so the window can
        // never stay blocked; only a window still docked goes back on top.
        setWindowInputBlocked(window, false);
        if (window->isShowMini())
            placeWindow(window, QPoint(windowPos.x(), 0), window->size(), true);
    }
}

void CRightSideWidget::showBoardcastWidget()
{
    // Built for one use: the content closes with the dialog, its closeAllWindow closes the dialog,
    // and the dialog is deleted after its modal run.
    auto* dialog = new KivDialog(false, this);
    dialog->setFixedSize(340, 240);
    auto* content = new CBoardCast(dialog);
    dialog->setTitle(tr("boardcast"));
    connect(dialog, &KivDialog::close, content, &QWidget::close);
    connect(content, &CBoardCast::closeAllWindow, dialog, &QWidget::close);
    dialog->setContentWidget(content);
    dialog->exec();
    delete dialog;
}

void CRightSideWidget::showRollCallWidget()
{
    // Built once and kept between uses, so a running roll call keeps its state; closing the dialog
    // only hides the content. The widget can reopen this dialog itself through sigShowRollWidget,
    // and the more tab's picture marks an unfinished roll call.
    if (!m_rollCallDialog) {
        m_rollCallDialog = new KivDialog(false, this);
        m_rollCallDialog->setWindowFlags(m_rollCallDialog->windowFlags() | Qt::WindowStaysOnTopHint);
        m_rollCallWidget = new CRollCallWidget(m_rollCallDialog);
        m_rollCallDialog->setFixedSize(310, 230);
        connect(m_rollCallWidget, &CRollCallWidget::sigNoFinishRollCall, this,
                [this] { setTabPicture(ui->pushButton_more, QStringLiteral("moreBtn_new.png")); });
        connect(m_rollCallWidget, &CRollCallWidget::sigFinishRollCall, this,
                [this] { setTabPicture(ui->pushButton_more, QStringLiteral("moreBtn.png")); });
        m_rollCallDialog->setTitle(tr("rollcall"));
        connect(m_rollCallDialog, &KivDialog::close, m_rollCallWidget, &QWidget::hide);
        connect(m_rollCallWidget, &CRollCallWidget::sigShowRollWidget, this, &CRightSideWidget::showRollCallWidget);
    }
    m_rollCallWidget->show();
    // The content is set again on every open, after being shown.
    m_rollCallDialog->setContentWidget(m_rollCallWidget);
    m_rollCallDialog->exec();
}

void CRightSideWidget::showLotteryWidget()
{
    auto* dialog = new KivDialog(false, this);
    auto* lottery = new CLotteryWidget(dialog);
    dialog->setTitle(tr("lottery"));
    connect(dialog, &KivDialog::close, lottery, &QWidget::close);
    connect(lottery, &CLotteryWidget::closeAllWindow, dialog, &QWidget::close);
    dialog->setContentWidget(lottery);
    // The guard is null if the dialog was deleted during exec, so no second delete happens.
    const QPointer<KivDialog> guard(dialog);
    dialog->exec();
    // A panel left behind would still answer every change of presenter.
    delete guard.data();
}

void CRightSideWidget::showVoteWidget()
{
    // Deleted right after its modal run.
    auto* vote = new CVote(this);
    vote->exec();
    delete vote;
}

void CRightSideWidget::showQSWidget()
{
    // Does nothing when there is no questionnaire instance.
    if (CQSMainWidget* questionnaires = CQSMainWidget::instance())
        questionnaires->showMainDialog();
}
