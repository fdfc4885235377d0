/*
 * Runs one answer card from setup to result. The first page chooses the kind and option count;
 * publishing sends start_vote and builds one CVoteChildWidget row per option. Matching replies
 * from the realtime channel are tallied per option, and a timer pushes the tallies to the rows
 * every five seconds. Stopping freezes the tallies, asks each row whether the presenter marked it,
 * and sends stop_vote followed by vote_result. voteState goes from 0 (setup) to 1 (running) to 2
 * (stopped) and decides what closing and a change of presenter do.
 */
#include "CVote.h"

#include "ActivityPercent.h"
#include "CRoomInfo.h"
#include "CVoteChildWidget.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "KivTitleWidget.h"
#include "VelaRunoMessage.h"
#include "VelaRunoSerialiZation.h"
#include "ui_CVote.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const int kRefreshIntervalMs = 5000;
const char *const kBlueButtonStyle =
    "QPushButton{background:#37a3ff;border:1px solid #1995ff;border-radius:1px;color:white;}"
    "QPushButton:hover{background:#138bf2;}";

} // namespace

int CVote::s_voteType = 0;
int CVote::s_voteCount = 4;

CVote::CVote(QWidget *parent)
    : ShadowDialogBase(parent)
    , ui(new Ui::CVote)
{
    ui->setupUi(this);
    initForm();

    KivTitleWidget *titleBar = ui->titlebar;
    titleBar->setTitle(QStringLiteral("   %1").arg(QObject::tr("vote")));
    // Closing goes through slotCloseVoteWnd, which asks before ending a running or stopped card.
    QPushButton *closeButton = titleBar->button(2);
    closeButton->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/close_hover);border:0px;}"
                                              "QPushButton:hover{border-image:url(:/close);}"));
    connect(closeButton, &QPushButton::clicked, this, &CVote::slotCloseVoteWnd);
    titleBar->setMinimizeButtonVisible(false);
    titleBar->setMaximizeButtonVisible(false);
    titleBar->setStyleSheet(QStringLiteral("background-color:rgb(76,165,241);"));

    VelaRunoMessage *hub = VelaRunoMessage::instance();
    connect(hub, &VelaRunoMessage::sigSocketIO_replyVote, this, &CVote::slotSocketIO_replyVote);

    refreshTimer = new QTimer(this);
    refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    refreshTimer->setInterval(kRefreshIntervalMs);
    // Ticks only while a card runs: started on publish, stopped on stop.
    connect(refreshTimer, &QTimer::timeout, this, [this] { refreshResult(); });

    // socketConnected gates publishing and stopping; while it is false, those buttons only show a
    // network error label.
    connect(hub, &VelaRunoMessage::sigSocketIODisconnected, this, [this] { socketConnected = false; });
    connect(hub, &VelaRunoMessage::sigSocketIOConnected, this, [this] { socketConnected = true; });

    // A change of stream host ends the card through slotNotHost unless it has already stopped.
    GEosSubscribe("SWITCHSTREAM", this, SLOT(slotNotHost(const QVariantList &)));

    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Tool);
}

CVote::~CVote()
{
    delete ui;
}

void CVote::initForm()
{
    auto *optionSets = new QButtonGroup(this);
    optionSets->setObjectName(QStringLiteral("optionSetGroup"));
    // Each button's id is its option count, so idClicked hands the count straight to
    // buttonGroupClicked.
    optionSets->addButton(ui->pushButton_TorF, 2);
    optionSets->addButton(ui->pushButton_ThreeOptions, 3);
    optionSets->addButton(ui->pushButton_FourOptions, 4);
    optionSets->addButton(ui->pushButton_FiveOptions, 5);
    for (QAbstractButton *button : optionSets->buttons())
        button->setCheckable(true);
    connect(optionSets, &QButtonGroup::idClicked, this, &CVote::buttonGroupClicked);

    // Restores the kind of the previous card; a multiple-choice card starts with the two-option
    // button hidden.
    if (s_voteType == 0) {
        ui->singleChoiceBtn->setChecked(true);
    } else {
        ui->pushButton_TorF->hide();
        ui->multiChoiceBtn->setChecked(true);
    }
    voteCount = s_voteCount;
    if (QAbstractButton *current = optionSets->button(voteCount))
        current->setChecked(true);

    connect(ui->singleChoiceBtn, &QRadioButton::clicked, this, [this] {
        s_voteType = 0;
        // Single choice brings the two-option button back.
        ui->pushButton_TorF->show();
    });
    // Two options (√ and X) exist for single choice only.
    connect(ui->multiChoiceBtn, &QRadioButton::clicked, this, [this] {
        s_voteType = 1;
        // click() goes through idClicked, so voteCount and s_voteCount both become 3.
        if (voteCount == 2)
            ui->pushButton_ThreeOptions->click();
        ui->pushButton_TorF->hide();
    });

    // Page 0 is the setup; page 1 is the running and stopped card.
    ui->stackedWidget->setCurrentIndex(0);
    ui->publise_vote->setStyleSheet(QLatin1String(kBlueButtonStyle));
    ui->pushButton_stopVote->setStyleSheet(QLatin1String(kBlueButtonStyle));
    ui->pushButton_stopVote->setText(QObject::tr("stopVote"));
    ui->label_netError->hide();
    ui->label_netError2->hide();
}

bool CVote::canPublish() const
{
    const CRoomInfo *room = CRoomInfo::instance();
    // In host mode the presenter must be live, hold the stream host and be publishing; otherwise
    // publishing alone suffices.
    if (room->openHostMode())
        return room->liveStatus() && room->streamHost() && room->publishing();
    return room->publishing();
}

void CVote::buttonGroupClicked(int id)
{
    voteCount = id;
    s_voteCount = id;
}

void CVote::on_publise_vote_clicked()
{
    // Disconnected: nothing is sent and the card stays on the setup page.
    if (!socketConnected) {
        ui->label_netError->show();
        return;
    }
    ui->label_netError->hide();
    if (!canPublish()) {
        KivMessageBox::notice(QObject::tr("当前状态无法发布答题卡！"), this);
        return;
    }

    sendStartVote();

    auto *rows = new QVBoxLayout(ui->voteChildrenWidget);
    QButtonGroup *marks = nullptr;
    if (s_voteType == 0) {
        // For single choice the rows' mark buttons share one exclusive group, so at most one
        // option can be marked correct; multiple choice leaves them independent.
        marks = new QButtonGroup(this);
        marks->setExclusive(true);
    }
    for (int i = 0; i < voteCount; ++i) {
        auto *row = new CVoteChildWidget(s_voteType, voteCount, i, this);
        connect(row, &CVoteChildWidget::changeHeight, this, &CVote::changeChildWidgetHeight);
        optionRows.insert(i, row);
        rows->addWidget(row);
        if (marks)
            marks->addButton(row->checkButton());
        // Tallies exist only for keys 0 to voteCount-1, and tally drops any other option.
        optionTallies.insert(i, OptionTally());
    }
    // Five rows get tighter spacing.
    rows->setSpacing(voteCount == 5 ? 4 : 16);
    rows->addStretch();
    rows->setContentsMargins(2, 0, 30, 0);

    ui->stackedWidget->setCurrentIndex(1);
    // An immediate refresh shows zero counts before the first timer tick.
    refreshResult();
    refreshTimer->start();
    voteState = 1;
}

void CVote::sendStartVote()
{
    // A timestamp down to milliseconds; replies must carry it together with this presenter's
    // viewer id to be counted.
    voteId = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    const QJsonObject start{{QStringLiteral("voteId"), voteId},
                            {QStringLiteral("publisherId"), CRoomInfo::instance()->viewerId()},
                            {QStringLiteral("voteType"), s_voteType},
                            {QStringLiteral("voteCount"), voteCount}};
    VelaRunoIoMessageSendBin("start_vote", start);
}

void CVote::sendStopVote()
{
    VelaRunoIoMessageSendBin("stop_vote", QJsonObject{{QStringLiteral("voteId"), voteId}});
}

void CVote::slotSocketIO_replyVote(const QString &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8(), &error);
    // A reply that is not valid JSON is dropped without being counted.
    if (error.error != QJsonParseError::NoError)
        return;
    const QJsonObject reply = document.object();
    qDebug().noquote() << "reply_vote" << QString::fromUtf8(jsonObjectToBytes(reply));

    // Replies count in every state of the card, also after stop.
    if (reply.value(QStringLiteral("voteId")).toString() != voteId
        || reply.value(QStringLiteral("publisherId")).toString() != CRoomInfo::instance()->viewerId())
        return;

    const QString userName = reply.value(QStringLiteral("userName")).toString();
    // Every matching reply counts as one answer, even when its option is not on the card, so
    // shares are taken of all answers.
    ++answerCount;
    const QJsonValue option = reply.value(QStringLiteral("voteOption"));
    // Multiple choice tallies each element of the array, so the shares of all options can add up
    // to more than 100. Otherwise one option is tallied, and a missing or non-numeric value reads
    // as 0, the first option.
    if (option.isArray() && s_voteType == 1) {
        for (const QJsonValue &element : option.toArray())
            tally(element.toInt(), userName);
    } else {
        tally(option.toInt(), userName);
    }
}

void CVote::tally(int option, const QString &userName)
{
    auto entry = optionTallies.find(option);
    if (entry == optionTallies.end())
        return;
    ++entry->chosenCount;
    entry->answerNames.append(userName);
}

void CVote::refreshResult()
{
    for (auto entry = optionTallies.cbegin(); entry != optionTallies.cend(); ++entry) {
        CVoteChildWidget *row = optionRows.value(entry.key());
        if (!row)
            continue;
        // The total must reach the row before setResult, which divides by it.
        row->setAnswerCount(answerCount);
        row->setResult(entry->chosenCount, entry->answerNames);
    }
    ui->label_totalPeople->setText(QObject::tr("%1 peopel answer").arg(answerCount));
}

void CVote::on_pushButton_stopVote_clicked()
{
    if (!socketConnected) {
        ui->label_netError2->show();
        return;
    }
    ui->label_netError2->hide();

    const QString text = ui->pushButton_stopVote->text();
    // The button's translated text doubles as its state. The first click stops the card and sets
    // it to wclosed; the next click closes the dialog.
    if (text == QObject::tr("stopVote")) {
        ui->label_correctAnswer->hide();
        // Stopping the timer and refreshing once more freezes the rows on the final tallies.
        refreshTimer->stop();
        refreshResult();
        // Also turns each row into its result view.
        collectCorrectOptions();
        sendStopVote();
        sendVoteResult();
        voteState = 2;
        ui->pushButton_stopVote->setText(QObject::tr("wclosed"));
    } else if (text == QObject::tr("wclosed")) {
        voteState = 2;
        reject();
    }
}

void CVote::collectCorrectOptions()
{
    correctOptions.clear();
    // Rows are walked in index order, so correctOptions comes out ascending.
    for (int i = 0; i < voteCount; ++i) {
        CVoteChildWidget *row = optionRows.value(i);
        if (row && row->finishResult())
            correctOptions.append(i);
    }
}

void CVote::sendVoteResult()
{
    QJsonObject result{{QStringLiteral("voteId"), voteId},
                       {QStringLiteral("voteType"), s_voteType},
                       {QStringLiteral("voteCount"), voteCount},
                       {QStringLiteral("answerCount"), answerCount}};
    if (s_voteType == 0) {
        // Single choice sends one option: the marked one, or -1 when none was marked.
        if (correctOptions.isEmpty())
            correctOptions.append(-1);
        result.insert(QStringLiteral("correctOption"), correctOptions.first());
    } else {
        std::sort(correctOptions.begin(), correctOptions.end());
        QJsonArray marked;
        for (int option : qAsConst(correctOptions))
            marked.append(option);
        qDebug().noquote() << "correctOption" << QString::fromUtf8(QJsonDocument(marked).toJson(QJsonDocument::Compact));
        result.insert(QStringLiteral("correctOption"), marked);
    }

    QJsonArray statistics;
    for (auto entry = optionTallies.cbegin(); entry != optionTallies.cend(); ++entry) {
        QString percent = QStringLiteral("0.0");
        // Worked: 3 of 4 answers gives 75, formatted by activityPercentText; with no answers every
        // option sends 0.0.
        if (answerCount != 0)
            percent = activityPercentText(double(entry->chosenCount) / answerCount * 100);
        statistics.append(QJsonObject{{QStringLiteral("option"), entry.key()},
                                      {QStringLiteral("count"), entry->chosenCount},
                                      {QStringLiteral("percent"), percent}});
    }
    // The receivers read this key as it is spelt.
    result.insert(QStringLiteral("statisics"), statistics);

    const QByteArray text = jsonObjectToBytes(result);
    qDebug().noquote() << "vote_result" << QString::fromUtf8(text);
    VelaRunoIoMessageSendBin("vote_result", text);
}

void CVote::slotCloseVoteWnd()
{
    // A card that was never published closes without asking.
    if (voteState == 0) {
        reject();
        return;
    }
    const QString question = voteState == 1 ? QObject::tr("after close vote will finished")
                                            : QObject::tr("after close, you will not see result agin");
    if (KivMessageBox::question(question, nullptr, QString(), true, false) != KivMessageBox::Ok)
        return;
    // Closing a running card ends it for the viewers; its result is not sent.
    if (voteState == 1)
        sendStopVote();
    reject();
}

void CVote::slotNotHost(const QVariantList &)
{
    // A stopped card has already sent its result and stays open.
    if (voteState == 2)
        return;
    KivMessageBox::notice(QObject::tr("you are not host, vote finished"), this);
    // The card closes without sending stop_vote or a result.
    voteState = 0;
    reject();
}

void CVote::changeChildWidgetHeight(int delta)
{
    // The rows widget and the scroll area's contents grow or shrink together, so the scroll range
    // follows a name list being shown or hidden.
    const int height = ui->voteChildrenWidget->height() + delta;
    ui->voteChildrenWidget->setFixedHeight(height);
    ui->scrollAreaWidgetContents->setFixedHeight(height);
}
