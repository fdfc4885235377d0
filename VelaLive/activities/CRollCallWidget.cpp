/*
 * Runs one roll call at a time from the presenter's side. start_rollcall goes out over the socket
 * with an id made from the current time. The list that comes back for this id decides which
 * students must sign in, and their answers move them from unchecked to checked until a one-second
 * countdown passes the chosen duration. At the end the widget shows the share who signed in and
 * starts a one-minute cool-down before the next start. It then posts the result over HTTP,
 * resending every ten seconds until the reply contains OK. state decides which socket messages
 * count. Network loss, losing the host role or a stopped stream abort a running roll call, and
 * show and hide events compare the state at hide with the current one.
 */
#include "CRollCallWidget.h"

#include "ActivityPercent.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "PlainToolTip.h"
#include "ServiceAddress.h"
#include "VelaRunoMessage.h"
#include "VelaRunoSerialiZation.h"
#include "ui_CRollCallWidget.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QTimer>

namespace {
const int kCountdownIntervalMs = 1000;
const int kCoolDownMs = 60000;
const int kResponseTimeoutMs = 5000;
const int kReportRetryMs = 10000;
const int kReportTimeoutSeconds = 10;
// The students get two seconds less than the countdown shows, so that a
// sign-in made at their last moment still arrives in time.
const int kDurationAllowance = 2;
// The height the form gives the list of who did not sign in.
const int kListRoom = 126;

// Backslashes doubled and quotes escaped before percent-encoding, so that
// the server's form decoding hands back JSON text that reads as the value.
QString encodedForReport(QString value)
{
    // Backslashes must be doubled first; otherwise the backslash put before each quote would be
    // doubled too. For example, a"b becomes a\"b before encoding.
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return percentEncoded(value);
}

// Each user becomes an object with an encoded id and name, in QHash iteration order, which is
// unspecified.
QJsonArray reportList(const QHash<QString, QString> &users)
{
    QJsonArray list;
    for (auto user = users.cbegin(); user != users.cend(); ++user)
        list.append(QJsonObject{{QStringLiteral("id"), encodedForReport(user.key())},
                                {QStringLiteral("name"), encodedForReport(user.value())}});
    return list;
}

} // namespace

CRollCallWidget::CRollCallWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CRollCallWidget)
{
    ui->setupUi(this);
    initDurationItems();
    ui->comboBox_timetype->setView(new QListView(ui->comboBox_timetype));
    ui->listView->setModel(&uncheckedModel);

    coolDownTimer = new QTimer(this);
    coolDownTimer->setObjectName(QStringLiteral("coolDownTimer"));
    coolDownTimer->setInterval(kCoolDownMs);
    // The cool-down runs once: its timeout stops it and clears the error text. While it is active,
    // slotStartRollCallButtonClicked refuses to start.
    connect(coolDownTimer, &QTimer::timeout, this, [this] {
        coolDownTimer->stop();
        ui->label_errorInfo->clear();
    });

    connect(ui->pushButton_startRollCall, &QPushButton::clicked, this,
            &CRollCallWidget::slotStartRollCallButtonClicked);
    connect(ui->pushButton_rollcall_2, &QPushButton::clicked, this, &CRollCallWidget::showStartRollCallWidget);

    VelaRunoMessage *hub = VelaRunoMessage::instance();
    connect(hub, &VelaRunoMessage::sigSocketIO_RollCallList, this, &CRollCallWidget::slotSocketIO_RollCallList);
    connect(hub, &VelaRunoMessage::sigSocketIO_AnswerRollCall, this, &CRollCallWidget::slotSocketIO_AnswerRollCall);
    connect(hub, &VelaRunoMessage::sigSocketIODisconnected, this, &CRollCallWidget::slotSocketIO_Disconnected);
    GEosSubscribe("SWITCHSTREAM", this, SLOT(slotNotHost(QVariantList)));
    GEosSubscribe("StopPublish", this, SLOT(slotStopPublish(QVariantList)));

    // Names come from the room: their tool tips show them as written.
    ui->listView->setObjectName(QStringLiteral("rollcall"));
    ui->listView->setMouseTracking(true);
    connect(ui->listView, &QListView::entered, this, [this](const QModelIndex &index) {
        ui->listView->setToolTip(plainToolTip(index.data(Qt::DisplayRole).toString()));
    });

    responseTimer = new QTimer(this);
    responseTimer->setObjectName(QStringLiteral("responseTimer"));
    responseTimer->setInterval(kResponseTimeoutMs);
    connect(responseTimer, &QTimer::timeout, this, &CRollCallWidget::onResponseTimeout);
}

CRollCallWidget::~CRollCallWidget()
{
    delete ui;
}

// Replaces the time source for the roll call id, the start time and the elapsed seconds; with an
// empty clock, now() uses the system time.
void CRollCallWidget::setClock(Clock newClock)
{
    clock = std::move(newClock);
}

QDateTime CRollCallWidget::now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}

void CRollCallWidget::initDurationItems()
{
    // Each S and M is replaced by the translated unit, so "1M" becomes "1" plus tr("Minute").
    // parseDuration reads the items back with the same tr() texts, so the two must stay alike.
    QString items = QStringLiteral("10S、20S、30S、1M、2M、3M、5M");
    items.replace(QLatin1Char('S'), QObject::tr("Sec"));
    items.replace(QLatin1Char('M'), QObject::tr("Minute"));
    ui->comboBox_timetype->addItems(items.split(QStringLiteral("、")));

    ui->widget_ReRollCall->hide();
    ui->widget_Statistics->hide();
    ui->label_waringInfo->hide();
    ui->label_lcdNum->hide();
}

// For example, "30" with the seconds word gives 30 and "2" with the minutes word gives 120. Text
// with neither word, or a number toInt cannot read, gives 0.
int CRollCallWidget::parseDuration(const QString &text)
{
    const QString seconds = QObject::tr("Sec");
    if (text.contains(seconds))
        return QString(text).remove(seconds).toInt();
    const QString minutes = QObject::tr("Minute");
    if (text.contains(minutes))
        return QString(text).remove(minutes).toInt() * 60;
    return 0;
}

void CRollCallWidget::slotStartRollCallButtonClicked()
{
    // The button is disabled at once so a second click cannot send another start. The refusal
    // below or the list handling turns it back on.
    ui->pushButton_startRollCall->setEnabled(false);
    if (coolDownTimer->isActive()) {
        ui->label_errorInfo->setText(QObject::tr("you clicked offened, please wait"));
        ui->pushButton_startRollCall->setEnabled(true);
        return;
    }

    durationText = ui->comboBox_timetype->currentText();
    // The 17-digit id runs from year to milliseconds. The list and every answer are matched
    // against it, so a reply to an earlier start adds no users.
    rollCallId = now().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    duration = parseDuration(durationText);
    // The students get two seconds less than shown: a 30 s choice sends 28.
    const QJsonObject start{{QStringLiteral("rollcallId"), rollCallId},
                            {QStringLiteral("duration"), duration - kDurationAllowance},
                            {QStringLiteral("publisherId"), CRoomInfo::instance()->viewerId()}};
    VelaRunoIoMessageSendBin("start_rollcall", start);
    responseTimer->start();
}

void CRollCallWidget::onResponseTimeout()
{
    // Repeats every interval until a list arrives.
    ui->label_lcdNum->hide();
    ui->label_waringInfo->hide();
    ui->label_errorRolling->setText(QObject::tr("network is disconnect, please check it"));
    uncheckedUsers.clear();
    checkedUsers.clear();
    // Both lists are cleared and the state becomes Aborted, so answers arriving after this are
    // ignored.
    state = Aborted;
    ui->pushButton_startRollCall->setEnabled(true);
}

void CRollCallWidget::slotSocketIO_RollCallList(QString text)
{
    // This client asks for no list while its roll call runs; one arriving
    // then would wipe the sign-ins and start a second countdown.
    if (state == Running)
        return;

    responseTimer->stop();
    uncheckedUsers.clear();
    checkedUsers.clear();

    // Text that does not parse leaves both lists empty, which ends in the no-students branch
    // below.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isNull()) {
        const QJsonObject list = document.object();
        qDebug().noquote() << "rollcall_list" << QString::fromUtf8(jsonObjectToBytes(list));
        // When the room does not allow a roll call, the state stays as it was and only the message
        // and the button change.
        if (!list.value(QStringLiteral("allowRollcall")).toBool()) {
            ui->pushButton_startRollCall->setEnabled(true);
            ui->label_errorInfo->setText(QObject::tr("student more 1000, no rollcall"));
            return;
        }
        // Only a list for the current id adds users, and only those with the student role. A list
        // for another id leaves total at 0.
        if (list.value(QStringLiteral("rollcallId")).toString() == rollCallId) {
            for (const QJsonValue &entry : list.value(QStringLiteral("userList")).toArray()) {
                const QJsonObject user = entry.toObject();
                if (user.value(QStringLiteral("role")).toString() == QLatin1String("student"))
                    uncheckedUsers.insert(user.value(QStringLiteral("id")).toString(),
                                          user.value(QStringLiteral("name")).toString());
            }
        }
    }
    total = uncheckedUsers.size();

    if (total <= 0) {
        ui->pushButton_startRollCall->setEnabled(true);
        ui->label_errorInfo->setText(QObject::tr("student less 0, no rollcall"));
        return;
    }
    // An earlier countdown timer is replaced, so no two countdowns tick together.
    if (countdownTimer)
        countdownTimer->deleteLater();
    countdownTimer = new QTimer(this);
    countdownTimer->setObjectName(QStringLiteral("countdownTimer"));
    connect(countdownTimer, &QTimer::timeout, this, &CRollCallWidget::showTime);
    countdownTimer->start(kCountdownIntervalMs);
    // The countdown starts from the list's arrival, not from the click, so the time taken waiting
    // for the list does not shorten it.
    startTime = now();
    state = Running;
    // A list that came after the response timer gave up finds start enabled;
    // a second start now would end this roll call when its own list is ignored.
    ui->pushButton_startRollCall->setEnabled(false);
    ui->label_errorInfo->clear();
    ui->label_errorRolling->clear();
}

void CRollCallWidget::slotSocketIO_AnswerRollCall(QString text)
{
    if (state != Running)
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    const QJsonObject answer = document.object();
    // An answer counts only when its roll call id and publisher both match this client's running
    // roll call.
    if (answer.value(QStringLiteral("rollcallId")).toString() != rollCallId
        || answer.value(QStringLiteral("publisherId")).toString() != CRoomInfo::instance()->viewerId())
        return;

    const QString userId = answer.value(QStringLiteral("userId")).toString();
    const auto user = uncheckedUsers.constFind(userId);
    // Signed in already, not called, or another role.
    if (user == uncheckedUsers.cend())
        return;
    if (user.value() != answer.value(QStringLiteral("userName")).toString())
        return;
    checkedUsers.insert(userId, user.value());
    uncheckedUsers.remove(userId);
}

// This runs every second. elapsed is in whole seconds, and the label shows max(0, seconds -
// elapsed). With 30 s the roll call ends on the tick where elapsed reaches 31, a second after the
// label reaches zero.
void CRollCallWidget::showTime()
{
    ui->comboBox_timetype->setEnabled(false);
    ui->widget_Statistics->hide();
    // Ready for when the start page comes back.
    ui->pushButton_startRollCall->hide();
    ui->pushButton_startRollCall->setEnabled(true);
    ui->label_lcdNum->show();
    ui->label_waringInfo->show();

    const qint64 elapsed = startTime.msecsTo(now()) / 1000;
    const int seconds = parseDuration(durationText);
    ui->label_lcdNum->setText(formatMinutesSeconds(int(qMax<qint64>(0, seconds - elapsed))));
    if (elapsed <= seconds)
        return;

    if (countdownTimer)
        countdownTimer->stop();
    ui->widget_startRollCall->hide();
    ui->widget_ReRollCall->show();
    // finishRollCall must run before the report, because it sets the uncheckedCount that the URL
    // and the count text read.
    finishRollCall();
    state = Finished;
    coolDownTimer->start();
    reportRollCallResult();
    // The result is announced through the signal only when the widget is hidden.
    if (!isVisible())
        emit sigShowRollWidget();
}

// Sizes the list to a whole number of rows within kListRoom. For example, a 1 px frame and 20 px
// rows give (126-2)/20 = 6 rows and a height of 6*20+2 = 122. With no row to measure (a size of 0
// or less) the height is left alone.
void CRollCallWidget::fitListToRows()
{
    ui->listView->ensurePolished();
    const int rowHeight = ui->listView->sizeHintForRow(0);
    if (rowHeight <= 0)
        return;
    const int frame = 2 * ui->listView->frameWidth();
    const int rows = qMax(1, (kListRoom - frame) / rowHeight);
    ui->listView->setFixedHeight(rows * rowHeight + frame);
}

QString CRollCallWidget::countText() const
{
    // Signed-in count over total, such as total 30 with 4 unchecked giving "26/30" followed by the
    // translated unit.
    return QStringLiteral("%1/%2%3").arg(QString::number(total - uncheckedCount), QString::number(total),
                                          QObject::tr("peopel"));
}

void CRollCallWidget::finishRollCall()
{
    uncheckedModel.removeRows(0, uncheckedModel.rowCount());
    uncheckedModel.setStringList(uncheckedUsers.values());
    uncheckedCount = uncheckedUsers.size();
    ui->widget_userlist->setVisible(uncheckedCount > 0);
    fitListToRows();

    // For example, 26 of 30 gives 86.67; a total of 0 gives 0 instead of dividing by zero.
    percentage = total > 0 ? double(total - uncheckedCount) / total * 100 : 0;
    ui->roundProcesse->setPercentText(activityPercentText(percentage));
    ui->label_rollCount_2->setText(countText());
}

void CRollCallWidget::reportRollCallResult()
{
    const QByteArray unchecked = jsonObjectToBytes(QJsonObject{{QStringLiteral("uncheckedlist"), reportList(uncheckedUsers)}});
    const QByteArray checked = jsonObjectToBytes(QJsonObject{{QStringLiteral("checkedlist"), reportList(checkedUsers)}});

    Report report;
    // Every text value in the query is percent-encoded. duration is the full chosen duration, not
    // the value sent to the students.
    report.url = apiServerAddress()
        + QStringLiteral("/api/rollcall/report?id=%1&liveid=%2&time=%3&duration=%4&totalnum=%5&checkednum=%6")
              .arg(percentEncoded(rollCallId), percentEncoded(CRoomInfo::instance()->liveId()),
                   percentEncoded(startTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
                   QString::number(duration), QString::number(total), QString::number(total - uncheckedCount));
    report.body = "uncheckedlist=" + unchecked + "&checkedlist=" + checked;

    qDebug().noquote() << unchecked;
    qDebug().noquote() << checked;
    qDebug().noquote() << report.body;
    postReport(report);
}

void CRollCallWidget::postReport(const Report &report)
{
    qDebug().noquote() << "rollcall report" << report.url << report.body;
    // The returned handle is how onHttpReply recognises this reply; the report is kept under it so
    // it can be sent again.
    const int handle = request(report.url, 0, 1, kReportTimeoutSeconds, report.body);
    sentReports.insert(handle, report);
}

// Replies whose handle is not in sentReports are not reports sent from here and are ignored. A
// report counts as delivered only when the request succeeded and the body contains OK; anything
// else is resent after 10 s and checked the same way.
void CRollCallWidget::onHttpReply(bool ok, int, const QByteArray &body, qint64 replyHandle)
{
    const auto sent = sentReports.constFind(int(replyHandle));
    if (sent == sentReports.cend())
        return;
    const Report report = sent.value();
    // The entry is removed before the retry, which is stored again under its own new handle.
    sentReports.remove(int(replyHandle));
    if (ok && body.contains("OK"))
        return;
    scheduleRetry(report);
}

void CRollCallWidget::scheduleRetry(const Report &report)
{
    // Not at once: a refused connection fails at once, and the server gets
    // time to recover.
    auto *retry = new QTimer(this);
    retry->setObjectName(QStringLiteral("reportRetryTimer"));
    retry->setSingleShot(true);
    retry->setInterval(kReportRetryMs);
    // The report is captured by value, so the resend does not depend on sentReports, and the timer
    // deletes itself after firing once.
    connect(retry, &QTimer::timeout, this, [this, retry, report] {
        retry->stop();
        retry->deleteLater();
        postReport(report);
    });
    retry->start();
}

// This acts only while Running, so an idle or finished roll call keeps its state and result. An
// aborted roll call posts no report and starts no cool-down.
void CRollCallWidget::abortRollCall(const QString &message)
{
    if (state != Running)
        return;
    if (countdownTimer)
        countdownTimer->stop();
    ui->label_lcdNum->hide();
    ui->label_waringInfo->hide();
    ui->label_errorRolling->setText(message);
    uncheckedUsers.clear();
    checkedUsers.clear();
    state = Aborted;
}

void CRollCallWidget::slotNotHost(QVariantList)
{
    abortRollCall(QObject::tr("you are not host, couldnot publish rollcall"));
}

void CRollCallWidget::slotStopPublish(QVariantList args)
{
    // false: the room ended the stream; true: the engine stopped publishing,
    // which in a room of several presenters need not end the roll call.
    const bool engineStopped = args.value(0).toBool();
    // An engine stop in open-host mode leaves the roll call running. A room stop, or an engine
    // stop otherwise, aborts it and emits sigFinishRollCall even when none was running.
    if (!engineStopped || !CRoomInfo::instance()->openHostMode()) {
        abortRollCall(QObject::tr("stream is stop, couldnot publish rollcall"));
        emit sigFinishRollCall();
    }
    // In every case a running cool-down is cut short, so a new roll call may start at once.
    if (coolDownTimer->isActive())
        coolDownTimer->stop();
}

void CRollCallWidget::slotSocketIO_Disconnected()
{
    abortRollCall(QObject::tr("network is disconnect, please check it"));
}

// true shows the result panel and hides the statistics. false hides the panel and fills the
// statistics from total, uncheckedCount and percentage of the last finished roll call.
void CRollCallWidget::showStartRollCallWidget(bool bVisibleCallPercent)
{
    ui->widget_ReRollCall->setVisible(bVisibleCallPercent);
    ui->comboBox_timetype->setEnabled(true);
    ui->widget_startRollCall->show();
    ui->label_lcdNum->hide();
    ui->label_waringInfo->hide();
    ui->widget_Statistics->setVisible(!bVisibleCallPercent);
    ui->pushButton_startRollCall->show();
    ui->pushButton_startRollCall->setEnabled(true);
    ui->label_errorInfo->clear();
    ui->label_errorRolling->clear();
    if (!bVisibleCallPercent) {
        ui->label_rollcallCount->setText(countText());
        ui->label_rollcallPercent->setText(QStringLiteral("%1%").arg(activityPercentText(percentage)));
    }
}

void CRollCallWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // stateAtHide comes from hideEvent. A roll call that was already finished at hide and still is
    // returns to the start page with statistics. One running at hide emits sigFinishRollCall.
    // Aborted or idle shows the start page without statistics.
    if (stateAtHide == Finished && state == Finished)
        showStartRollCallWidget(false);
    if (stateAtHide == Running)
        emit sigFinishRollCall();
    if (state == Aborted || state == Idle) {
        showStartRollCallWidget(false);
        ui->widget_Statistics->hide();
    }
}

void CRollCallWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // This saves the state for the next showEvent, and tells listeners through sigNoFinishRollCall
    // when a roll call is still running as the widget hides.
    stateAtHide = state;
    if (state == Running)
        emit sigNoFinishRollCall();
}
