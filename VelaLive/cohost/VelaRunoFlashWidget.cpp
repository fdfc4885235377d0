/*
 * Runs the presenter's speak panel. The button toggles co-hosting, viewers' requests from the
 * message hub become list rows, and a row's accept button drives acceptance and hang-up. Two maps
 * keyed by viewer id hold the rows and their remaining lifetime in seconds. acceptedId, coHostId
 * and coHostConnected describe the one talk in progress. Four one-second timers age the requests,
 * check whether the room still lets the panel stay open, count the talk time and hide the device
 * error. Media work is not done here: bus events such as "speak_accepted", "hangup_mevoz" and
 * "verify_media_stream_connect" go out, and events such as "mevoz_source_remove" come back into
 * the slots below.
 */
#include "VelaRunoFlashWidget.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "VelaRunoMessage.h"
#include "VelaRunoVideoOnlinelistWidget.h"
#include "ui_VelaRunoFlashWidget.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidgetItem>
#include <QTimer>

namespace {

// A request row lives this many ticks of the one-second peopleTimer: added at 55, it reads 1 after
// 54 ticks and is removed on the 55th, so about 55 seconds unless it is accepted first.
constexpr int kRequestTicks = 55;
// The missing-device error stays up for this many errorTimer ticks, about three seconds.
constexpr int kErrorTicks = 3;

// Builds the button's stylesheet from three background colours: normal, hover and disabled. Size,
// text colour and font are the same for both button states.
QString openButtonStyle(const char *normal, const char *hover, const char *disabled)
{
    return QStringLiteral("QPushButton{background:%1;color:white;font-size:12px;border-radius:1px;border:0px;"
                          "min-width:52px;min-height:22px;padding:0px 4px;}"
                          "QPushButton:hover{background:%2;}"
                          "QPushButton:disabled{background:%3;}")
        .arg(QLatin1String(normal), QLatin1String(hover), QLatin1String(disabled));
}

// Parented to the widget so it is deleted with it; the caller connects and starts it.
QTimer *secondTimer(QObject *parent)
{
    auto *timer = new QTimer(parent);
    timer->setInterval(1000);
    return timer;
}

} // namespace

VelaRunoFlashWidget::VelaRunoFlashWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::VelaRunoFlashWidget)
{
    ui->setupUi(this);
    // The three labels share one object name, so any style rule matched on that name styles them
    // alike.
    ui->label->setObjectName(QStringLiteral("label_qaNumber"));
    ui->label_status->setObjectName(QStringLiteral("label_qaNumber"));
    ui->label_3->setObjectName(QStringLiteral("label_qaNumber"));
    ui->label_num->setObjectName(QStringLiteral("label_qaNumber_show"));
    ui->label_num->setNum(0);
    connect(ui->pushButton, &QPushButton::clicked, this, &VelaRunoFlashWidget::closeAudioChat);

    // The request countdown and the open-state check run for the widget's whole life; errorTimer
    // and videoTimer start only when needed.
    peopleTimer = secondTimer(this);
    connect(peopleTimer, &QTimer::timeout, this, &VelaRunoFlashWidget::peopleShowTimeOut);
    peopleTimer->start();
    pingTimer = secondTimer(this);
    connect(pingTimer, &QTimer::timeout, this, &VelaRunoFlashWidget::pingTimeOut);
    pingTimer->start();
    errorTimer = secondTimer(this);
    connect(errorTimer, &QTimer::timeout, this, &VelaRunoFlashWidget::errorShowTimeOut);
    videoTimer = secondTimer(this);
    connect(videoTimer, &QTimer::timeout, this, &VelaRunoFlashWidget::videoTimerOut);
    ui->label_error->hide();

    m_interactionTip = new QLabel(this);
    m_interactionTip->setObjectName(QStringLiteral("m_interactionTip"));
    m_interactionTip->setGeometry(110, 31, 130, 83);
    // Starts in the closed view: the tip label shows and the request area is hidden.
    showOpenView(false);

    VelaRunoMessage *hub = VelaRunoMessage::instance();
    connect(hub, &VelaRunoMessage::sigSocketIO_requestSpeak, this, &VelaRunoFlashWidget::slotSocketIO_requestSpeak);
    connect(hub, &VelaRunoMessage::sigSocketIO_flashSpekPublished, this,
            &VelaRunoFlashWidget::slotSocketIO_flashSpekPublished);
    connect(hub, &VelaRunoMessage::sigSocketIO_hangupInteraction, this,
            &VelaRunoFlashWidget::slotSocketIO_hangupInteraction);
    connect(hub, &VelaRunoMessage::sigSocketIO_speekDisconnect, this,
            &VelaRunoFlashWidget::slotSocketIO_speekDisconnect);
    // The slot is named by signature text, so each string has to match the declared slot exactly.
    GEosSubscribe("mevoz_source_remove", this, SLOT(slotMevozRemove(const QVariantList &)));
    GEosSubscribe("mevoz_stream_timeout", this, SLOT(slotMevozStreamTimeout(const QVariantList &)));
    GEosSubscribe("cancel_request_speak", this, SLOT(slotCancelRequestSpeak(const QVariantList &)));
    GEosSubscribe("userCount", this, SLOT(slotUpdateTalkEnable(const QVariantList &)));
}

VelaRunoFlashWidget::~VelaRunoFlashWidget()
{
    delete ui;
}

void VelaRunoFlashWidget::setOpenButtonState(bool open, bool enabled)
{
    ui->pushButton->setEnabled(enabled);
    if (open) {
        ui->pushButton->setText(QObject::tr("open"));
        ui->pushButton->setStyleSheet(openButtonStyle("#5FACEE", "#4398E1", "#82BEF1"));
    } else {
        ui->pushButton->setText(QObject::tr("closeLM"));
        ui->pushButton->setStyleSheet(openButtonStyle("#EF9F59", "#E68F43", "#F2B178"));
    }
}

void VelaRunoFlashWidget::showOpenView(bool open)
{
    m_interactionTip->setVisible(!open);
    ui->widget_2->setVisible(open);
    ui->label_3->setVisible(!open);
}

VelaRunoVideoOnlinelistWidget *VelaRunoFlashWidget::rowWidget(QListWidgetItem *item) const
{
    return qobject_cast<VelaRunoVideoOnlinelistWidget *>(ui->listWidget->itemWidget(item));
}

// Sends one message whose body carries the viewer's id, name and request type; used here for
// hang-ups.
void VelaRunoFlashWidget::sendSpeakerAction(const char *action, const QString &id, const QString &name,
                                            const QString &type)
{
    const QJsonObject value{{QStringLiteral("viewerId"), id},
                            {QStringLiteral("viewerName"), name},
                            {QStringLiteral("type"), type}};
    VelaRunoIoMessageSendBin(action, value);
}

// A second request from an id that already has a row changes nothing, and that row keeps its
// countdown.
void VelaRunoFlashWidget::addRequestRow(const QString &id, const QString &name, const QString &type)
{
    if (requestRows.contains(id))
        return;
    auto *item = new QListWidgetItem();
    auto *row = new VelaRunoVideoOnlinelistWidget(ui->listWidget);
    connect(row, &VelaRunoVideoOnlinelistWidget::sigHideOtherAcceptButton, this,
            &VelaRunoFlashWidget::slotHideOtherAcceptButton);
    connect(row, &VelaRunoVideoOnlinelistWidget::sigHandlePushStream, this,
            &VelaRunoFlashWidget::slotHandlePushStream);
    row->userId = id;
    row->userName = name;
    row->requestType = type;
    // The role shown is always the student one, whatever the request type.
    row->setNameAndRole(name, QStringLiteral("student"));
    item->setSizeHint(row->size());
    requestRows.insert(id, item);
    requestTtl.insert(id, kRequestTicks);
    ui->listWidget->addItem(item);
    ui->listWidget->setItemWidget(item, row);
    showWaitingCount();
    // While a talk runs, the new row's accept button is disabled too, so no second viewer can be
    // accepted.
    if (coHostConnected)
        setRowsAcceptDisabled(true, acceptedId);
    GEosNotify("addMediaUser", QVariantList{id, name, type});
}

void VelaRunoFlashWidget::takeRow(const QString &id)
{
    // The requestTtl entry stays; peopleShowTimeOut erases it when its count runs out, and a new
    // request for the id resets it to kRequestTicks.
    QListWidgetItem *item = requestRows.take(id);
    // Later: the row may be the one whose click is being handled.
    if (QWidget *row = ui->listWidget->itemWidget(item))
        row->deleteLater();
    // takeItem hands back an item the list no longer owns, so it is deleted here.
    delete ui->listWidget->takeItem(ui->listWidget->row(item));
    showWaitingCount();
}

void VelaRunoFlashWidget::showWaitingCount()
{
    // Ids missing from requestTtl read as 0 and are not counted. Example: rows A accepted, B at 0
    // after a hang-up and C at 40 give 1.
    int waiting = 0;
    for (auto it = requestRows.cbegin(); it != requestRows.cend(); ++it)
        waiting += it.key() != acceptedId && requestTtl.value(it.key()) > 0;
    ui->label_num->setNum(waiting);
}

void VelaRunoFlashWidget::removeRequestRow(const QString &id)
{
    // An empty list means no rows, so nothing is taken, even for "all".
    if (ui->listWidget->count() == 0)
        return;
    // "all" empties the table one row at a time through takeRow.
    if (id == QLatin1String("all")) {
        while (!requestRows.isEmpty())
            takeRow(requestRows.firstKey());
    }
    if (requestRows.contains(id))
        takeRow(id);
}

void VelaRunoFlashWidget::setRowsAcceptDisabled(bool disabled, const QString &id)
{
    // The row of id keeps its button state, so the accepted viewer can still be hung up while
    // every other row is greyed out.
    for (auto it = requestRows.cbegin(); it != requestRows.cend(); ++it) {
        if (it.key() == id)
            continue;
        if (VelaRunoVideoOnlinelistWidget *row = rowWidget(it.value()))
            row->setAcceptDisabled(disabled);
    }
}

void VelaRunoFlashWidget::setRowTimeText(const QString &id, const QString &text)
{
    if (QListWidgetItem *item = requestRows.value(id)) {
        if (VelaRunoVideoOnlinelistWidget *row = rowWidget(item))
            row->setTimeText(text);
    }
}

void VelaRunoFlashWidget::resetPanel()
{
    setOpenButtonState(true, true);
    showOpenView(false);
    removeRequestRow(QStringLiteral("all"));
}

void VelaRunoFlashWidget::closeAudioChat()
{
    // Opening: the button is disabled while the room is checked, and co-hosting opens only when
    // the room is publishing.
    if (!interactionOpen) {
        setOpenButtonState(true, false);
        if (!CRoomInfo::instance()->publishing()) {
            setOpenButtonState(true, true);
            KivMessageBox::warning(QObject::tr("warnStartStream"));
            return;
        }
        interactionOpen = true;
        VelaRunoMessageIoSendOnlyAction("enable_speak_interaction");
        // Cleared first, so an empty name after the enumeration means no input device was
        // reported; the callback overwrites it with each name it receives.
        audioDevice.clear();
        if (IBroadcastEngine *engine = CBroadcastEngine::engine()) {
            engine->enumAudioInputDevices([this](const char *name, const char *) {
                audioDevice = QString::fromUtf8(name);
                return true;
            });
        }
        // Without a microphone the panel still opens, but the error label shows for kErrorTicks
        // seconds.
        if (audioDevice.isEmpty()) {
            ui->label_error->show();
            errorTicks = 0;
            errorTimer->start();
        }
        setOpenButtonState(false, true);
        showOpenView(true);
        return;
    }

    // Closing asks first. The button stays disabled until the answer, and any answer but Ok leaves
    // co-hosting open.
    setOpenButtonState(false, false);
    if (KivMessageBox::question(QObject::tr("warnCloseInteraction"), nullptr, QString()) != KivMessageBox::Ok) {
        setOpenButtonState(false, true);
        return;
    }
    // The talk is hung up while coHostConnected still holds, so hangupCoHost also sends
    // "hangup_mevoz" for the co-host's media.
    if (coHostConnected)
        hangupCoHost(coHostId, coHostName, coHostType);
    coHostConnected = false;
    const CRoomInfo *room = CRoomInfo::instance();
    // In open-host mode only the main speaker sends the disable message; outside that mode it is
    // always sent.
    if (!room->openHostMode() || room->mainSpeaker())
        VelaRunoMessageIoSendOnlyAction("disable_speak_interaction");
    interactionOpen = false;
    resetPanel();
}

// Ends the talk on both sides: the viewer gets a hang-up message, the clock resets and the bus
// hears an empty "speak_accepted". coHostConnected is left for the callers to clear afterwards.
void VelaRunoFlashWidget::hangupCoHost(const QString &id, const QString &name, const QString &type)
{
    sendSpeakerAction("hangup_interaction", id, name, type);
    videoTimer->stop();
    talkSeconds = 0;
    talkMinutes = 0;
    // The talk is over: the speaker list puts no later offer of this viewer
    // on air, and closes its media even when the viewer's client does not.
    acceptedId.clear();
    showWaitingCount();
    GEosNotify("speak_accepted", QVariantList{QString()});
    if (coHostConnected)
        GEosNotify("hangup_mevoz", QVariantList{id});
    emit sigStopInteraction();
}

void VelaRunoFlashWidget::slotSocketIO_requestSpeak(const QString &id, const QString &name, const QString &type)
{
    // With co-hosting closed, a request is answered at once with a hang-up and no row is added.
    if (!interactionOpen) {
        sendSpeakerAction("hangup_interaction", id, name, type);
        return;
    }
    // A new request from the current co-host first ends that co-host's media and, if it is the
    // accepted viewer, its talk.
    if (id == coHostId) {
        GEosNotify("hangup_mevoz", QVariantList{id});
        slotSocketIO_speekDisconnect(id);
    }
    addRequestRow(id, name, type);
}

void VelaRunoFlashWidget::slotCancelRequestSpeak(const QVariantList &params)
{
    if (!params.isEmpty())
        removeRequestRow(params.at(0).toString());
}

void VelaRunoFlashWidget::slotHideOtherAcceptButton(bool accepted, const QString &id)
{
    acceptedId = accepted ? id : QString();
    // Its request is answered: it no longer waits, now or after the talk.
    if (accepted && requestTtl.contains(id))
        requestTtl[id] = 0;
    // On accept, every other row's button is disabled; on hang-up they are enabled again.
    setRowsAcceptDisabled(accepted, id);
    showWaitingCount();
}

// Runs right after slotHideOtherAcceptButton for the same click, so acceptedId already matches the
// new state.
void VelaRunoFlashWidget::slotHandlePushStream(const QString &id, const QString &name, const QString &type,
                                               bool accepted)
{
    coHostId = id;
    coHostName = name;
    coHostType = type;
    audioDevice.clear();
    if (accepted) {
        coHostConnected = true;
        qDebug() << "start Stream";
        // The bus learns which viewer may go on air before the accept message goes out.
        GEosNotify("speak_accepted", QVariantList{id, name});
        // With no engine the size stays "0x0"; a base of 1280 by 720 gives "1280x720".
        int width = 0;
        int height = 0;
        if (IBroadcastEngine *engine = CBroadcastEngine::engine())
            engine->getBaseResolution(&width, &height);
        const QJsonObject value{{QStringLiteral("viewerId"), id},
                                {QStringLiteral("viewerName"), name},
                                {QStringLiteral("publisherId"), QString()},
                                {QStringLiteral("type"), type},
                                {QStringLiteral("videosize"), QStringLiteral("%1x%2").arg(width).arg(height)}};
        const QJsonDocument document(value);
        qDebug() << "VelaRunoFlashWidget::sendAcceptInteraction:" << document;
        VelaRunoIoMessageSendBin("accept_speak", document.toJson(QJsonDocument::Compact));
        // The talk clock starts and then counts once per second in videoTimerOut.
        videoTimer->start();
        return;
    }
    if (!requestRows.isEmpty())
        setRowTimeText(id, QString());
    // Still connected here, so the hang-up also ends the media of a running talk.
    hangupCoHost(id, name, type);
    coHostConnected = false;
}

void VelaRunoFlashWidget::slotSocketIO_flashSpekPublished(const QString &id, const QString &name,
                                                          const QString &type)
{
    // Another viewer cannot take over the co-host the presenter accepted.
    if (!acceptedId.isEmpty() && id != acceptedId)
        return;
    coHostId = id;
    coHostName = name;
    coHostType = type;
}

// The viewer ended the talk. The clock, the accept buttons and the bus are reset here, but no
// hang-up is sent back and sigStopInteraction is not emitted.
void VelaRunoFlashWidget::slotSocketIO_hangupInteraction(const QString &id, const QString &, const QString &)
{
    // Only the accepted viewer's own hang-up ends the talk.
    if (acceptedId.isEmpty() || id != acceptedId)
        return;
    qDebug() << "hand up";
    coHostConnected = false;
    videoTimer->stop();
    talkMinutes = 0;
    talkSeconds = 0;
    if (!requestRows.isEmpty())
        setRowTimeText(id, QString());
    audioDevice.clear();
    // The accepted row's count is 0, so once acceptedId is cleared the next peopleShowTimeOut
    // removes that row.
    setRowsAcceptDisabled(false, acceptedId);
    acceptedId.clear();
    showWaitingCount();
    GEosNotify("speak_accepted", QVariantList{QString()});
}

// A dropped viewer connection counts as a hang-up only for the accepted viewer.
void VelaRunoFlashWidget::slotSocketIO_speekDisconnect(const QString &id)
{
    if (id == acceptedId)
        slotSocketIO_hangupInteraction(id, QString(), QString());
}

// The co-host's source left the engine, so its request row goes too.
void VelaRunoFlashWidget::slotMevozRemove(const QVariantList &params)
{
    if (!params.isEmpty() && params.at(0).toString() == coHostId)
        removeRequestRow(coHostId);
}

// Only the hang-up message is sent; acceptedId, the clock and coHostConnected are not changed
// here.
void VelaRunoFlashWidget::slotMevozStreamTimeout(const QVariantList &params)
{
    if (!params.isEmpty() && params.at(0).toString() == coHostId)
        sendSpeakerAction("hangup_interaction", coHostId, coHostName, coHostType);
}

// Expects at least two values, the second a "true" or "false" text compared without case. It only
// ever opens the panel, and only for the stream host of a publishing room; unlike the button, it
// sends no enable message.
void VelaRunoFlashWidget::slotUpdateTalkEnable(const QVariantList &params)
{
    const CRoomInfo *room = CRoomInfo::instance();
    if (params.size() < 2 || !room->publishing())
        return;
    const bool allowed = params.at(1).toString().toLower() == QLatin1String("true");
    if (allowed && !interactionOpen && room->streamHost()) {
        interactionOpen = true;
        setOpenButtonState(false, true);
        showOpenView(true);
    }
}

void VelaRunoFlashWidget::peopleShowTimeOut()
{
    // The key is copied before erase invalidates it. removeRequestRow changes only requestRows, so
    // the iterator returned by erase stays valid.
    for (auto it = requestTtl.begin(); it != requestTtl.end();) {
        // The accepted row is held at 0, so it never expires during the talk; once acceptedId is
        // cleared, the next tick takes it to -1 and removes it.
        if (it.key() == acceptedId) {
            it.value() = 0;
            ++it;
            continue;
        }
        if (--it.value() > 0) {
            ++it;
            continue;
        }
        const QString id = it.key();
        it = requestTtl.erase(it);
        removeRequestRow(id);
    }
}

void VelaRunoFlashWidget::pingTimeOut()
{
    if (!interactionOpen)
        return;
    const CRoomInfo *room = CRoomInfo::instance();
    // The panel stays open while the room publishes, unless the room is in open-host mode and this
    // client is not the stream host.
    if (room->publishing() && !(room->openHostMode() && !room->streamHost()))
        return;
    setOpenButtonState(true, true);
    showOpenView(false);
    interactionOpen = false;
    // Ends any talk through the same path as the row's hang-up button.
    slotHandlePushStream(coHostId, coHostName, coHostType, false);
    removeRequestRow(QStringLiteral("all"));
}

void VelaRunoFlashWidget::videoTimerOut()
{
    // Seconds wrap into minutes: tick 60 shows 01:00 and tick 65 shows 01:05.
    if (++talkSeconds == 60) {
        talkSeconds = 0;
        ++talkMinutes;
    }
    // True only at 00:30, so the media check is asked for once per talk.
    if (talkMinutes == 0 && talkSeconds == 30)
        GEosNotify("verify_media_stream_connect", QVariantList{coHostId});
    const QString text = QString::asprintf("%02d:%02d", talkMinutes, talkSeconds);
    if (!requestRows.isEmpty())
        setRowTimeText(acceptedId, text);
}

void VelaRunoFlashWidget::errorShowTimeOut()
{
    // Ticks 1 and 2 return; the third hides the label and resets the counter for the next error.
    if (++errorTicks < kErrorTicks)
        return;
    errorTicks = 0;
    errorTimer->stop();
    ui->label_error->hide();
}
