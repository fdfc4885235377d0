/*
 * Runs the draw of one lottery in a small frameless window. A 100 ms timer shows a random
 * candidate's name on the name label and binds that candidate's id to it. The action button steps
 * through begin, stop and ok, and ok confirms the shown candidate as a winner. Each winner is
 * announced to the room, reported over HTTP, and emitted through raffledName once the reply,
 * matched by handle, contains "OK"; winners leave the pool, and the window closes after
 * winnerCount draws. The state field steers closeEvent: while it is 1, a close request shows the
 * confirmation page instead.
 */
#include "CLotterying.h"

#include "CDatabind.h"
#include "CRoomInfo.h"
#include "HttpRequest.h"
#include "KivMessageBox.h"
#include "KivTitleWidget.h"
#include "PlainToolTip.h"
#include "ServiceAddress.h"
#include "VelaRunoMessage.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Time between name changes while rolling.
const int kRollIntervalMs = 100;
// After each confirmed winner the action button stays disabled this long, so the next draw rolls
// at least 3 seconds before it can be stopped.
const int kUnlockDelayMs = 3000;
// Request id that marks winner reports; onHttpReply ignores replies with any other id.
const int kReportRequestId = 0;
const int kReportTimeoutSeconds = 10;
// Width the shown name is elided to; the tool tip keeps the name whole.
const int kNameWidth = 170;
// What a blank tick shows in place of a lone candidate's name.
const QString kBlank = QStringLiteral("  ");
// The name label keeps the text it shows, as given, under this property:
// its tool tip holds the same text escaped for display.
const char *const kShownNameProperty = "shownName";

const QString kRollingStyle = QStringLiteral(
    "QLabel{color: #333333;font-size: 14px;}QToolTip{\tbackground: rgba(0,0,0,70%);\tborder-radius: 2px;"
    "\tfont-size: 12px;\tcolor: white;}");
const QString kDrawnStyle = QStringLiteral(
    "QLabel{color: #d94f21;font-size: 14px;}QToolTip{\tbackground: rgba(0,0,0,70%);\tborder-radius: 2px;"
    "\tfont-size: 12px;\tcolor: white;}");

// Shared by every raffle window of the process: whether the next tick with
// a lone candidate shows its name (else the blank).
bool loneNameShownNext = true;

QPushButton *lotteryButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFixedSize(62, 25);
    button->setObjectName(QStringLiteral("lottery"));
    return button;
}

} // namespace

CLotterying::CLotterying(int winnerCount, const QHash<QString, QString> &candidates, const QString &lotteryId,
                         QWidget *parent)
    : KivShadowDialog(false, parent)
    , lotteryId(lotteryId)
    , winnerCount(winnerCount)
    , remaining(winnerCount)
    , candidates(candidates)
    , candidateNames(candidates.values())
{
    // Widgets come first because doBeginRaffle below uses them.
    initUi();
    connect(actionButton, &QPushButton::clicked, this, &CLotterying::doBeginRaffle);
    connect(redrawButton, &QPushButton::clicked, this, &CLotterying::redraw);

    rollTimer = new QTimer(this);
    rollTimer->setObjectName(QStringLiteral("rollTimer"));
    rollTimer->setInterval(kRollIntervalMs);
    connect(rollTimer, &QTimer::timeout, this, &CLotterying::timeout);
    unlockTimer = new QTimer(this);
    unlockTimer->setObjectName(QStringLiteral("unlockTimer"));
    unlockTimer->setInterval(kUnlockDelayMs);
    connect(unlockTimer, &QTimer::timeout, this, &CLotterying::unlock);

    // The button reads "begin" here, so the window opens already rolling, with the button showing
    // "stop".
    doBeginRaffle();

    // Registered so SWinLotteryData can pass through queued signal connections.
    qRegisterMetaType<SWinLotteryData>("SWinLotteryData");
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    VelaRunoMessage *hub = VelaRunoMessage::instance();
    connect(hub, &VelaRunoMessage::sigSocketIOConnected, this, [this] { connected = true; });
    connect(hub, &VelaRunoMessage::sigSocketIODisconnected, this, [this] { connected = false; });
}

CLotterying::~CLotterying() = default;

void CLotterying::initUi()
{
    setFixedSize(312, 222);
    auto *container = new QWidget(this);
    auto *layout = new QVBoxLayout(container);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    titleBar = new KivTitleWidget(this);
    titleBar->setFixedHeight(40);
    titleBar->setMinimizeButtonVisible(false);
    titleBar->setMaximizeButtonVisible(false);
    setTitle(tr("Lotterying"));
    titleBar->button(2)->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(:/close_hover);border: 0px;border-radius: 0px;}"
                       "QPushButton:hover{border-image: url(:/close)}"));
    // The title bar's close goes through close(), so closeEvent can turn it into the confirmation
    // question.
    connect(titleBar, &KivTitleWidget::closeWidget, this, &QWidget::close);

    lotteryPage = buildLotteryPage();
    confirmPage = buildConfirmPage();
    // Both pages share the same space, and only one is visible at a time.
    confirmPage->hide();
    layout->addWidget(titleBar);
    layout->addWidget(lotteryPage);
    layout->addWidget(confirmPage);
    addWidget(container);
}

QWidget *CLotterying::buildLotteryPage()
{
    auto *page = new QWidget(this);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setSpacing(10);
    pageLayout->setContentsMargins(0, 0, 0, 10);

    auto *picture = new QWidget(page);
    picture->setObjectName(QStringLiteral("lotteryPicWidget"));
    picture->setAttribute(Qt::WA_StyledBackground);
    picture->setFixedSize(250, 124);
    auto *pictureLayout = new QHBoxLayout(picture);
    pictureLayout->setContentsMargins(16, 6, 16, 10);
    nameLabel = new QLabel(picture);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    // Plain text, so names from the room are shown literally and not as rich text.
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setFixedSize(200, 14);
    nameLabel->setAlignment(Qt::AlignCenter);
    nameLabel->setStyleSheet(kRollingStyle);
    nameLabel->hide();
    pictureLayout->addWidget(nameLabel);
    auto *pictureRow = new QHBoxLayout;
    pictureRow->setContentsMargins(26, 0, 26, 0);
    pictureRow->addWidget(picture);

    infoRow = new QWidget(page);
    infoRow->setObjectName(QStringLiteral("infoRow"));
    auto *infoLayout = new QHBoxLayout(infoRow);
    infoLayout->setSpacing(0);
    infoLayout->setContentsMargins(20, 0, 0, 0);
    auto *countLabel = new QLabel(QString::number(winnerCount), infoRow);
    // Number of the current draw; confirmWinner updates it.
    indexLabel = new QLabel(QStringLiteral("1"), infoRow);
    for (QLabel *number : {countLabel, indexLabel}) {
        number->setFixedWidth(16);
        number->setAlignment(Qt::AlignCenter);
    }
    countLabel->setObjectName(QStringLiteral("errorInfo"));
    indexLabel->setObjectName(QStringLiteral("errorInfo"));
    auto *nowLabel = new QLabel(tr(", now lottery is "), infoRow);
    nowLabel->setFixedWidth(78);
    infoLayout->addWidget(new QLabel(tr("lotterynum"), infoRow));
    infoLayout->addWidget(countLabel);
    infoLayout->addWidget(new QLabel(tr("num"), infoRow));
    infoLayout->addWidget(nowLabel);
    infoLayout->addWidget(indexLabel);
    infoLayout->addWidget(new QLabel(tr("num"), infoRow));

    actionButton = lotteryButton(tr("begin"), page);
    redrawButton = lotteryButton(tr("ReLottery"), page);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 20, 0);
    buttonRow->addWidget(infoRow);
    buttonRow->addStretch();
    buttonRow->addWidget(actionButton);
    buttonRow->addWidget(redrawButton);

    pageLayout->addLayout(pictureRow);
    pageLayout->addLayout(buttonRow);
    return page;
}

QWidget *CLotterying::buildConfirmPage()
{
    auto *page = new QWidget(this);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setSpacing(60);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    auto *question = new QLabel(tr("are you sure to finish lottery?"), page);
    question->setAlignment(Qt::AlignCenter);
    auto *questionRow = new QHBoxLayout;
    questionRow->setContentsMargins(10, 0, 10, 0);
    questionRow->addWidget(question);

    QPushButton *yes = lotteryButton(tr("Yes"), page);
    QPushButton *cancel = lotteryButton(tr("Cancle"), page);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(20);
    buttonRow->addStretch();
    buttonRow->addWidget(yes);
    buttonRow->addWidget(cancel);
    buttonRow->addStretch();

    pageLayout->addStretch();
    pageLayout->addLayout(questionRow);
    pageLayout->addLayout(buttonRow);
    pageLayout->addStretch();

    // Yes accepts the dialog, which ends its exec without going through closeEvent.
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    // Cancel returns to the draw with state 1, the same as a second close request while the
    // question is shown.
    connect(cancel, &QPushButton::clicked, this, [this] {
        confirmPage->hide();
        lotteryPage->show();
        state = 1;
    });
    return page;
}

void CLotterying::setTitle(const QString &text)
{
    titleBar->setTitle(QStringLiteral("  %1").arg(text));
}

QString CLotterying::shownName() const
{
    // The unelided text last passed to showName, so comparisons with kBlank and the drawn name
    // never see the ellipsis.
    return nameLabel->property(kShownNameProperty).toString();
}

void CLotterying::showName(const QString &text)
{
    nameLabel->setProperty(kShownNameProperty, text);
    nameLabel->setToolTip(plainToolTip(text));
    // The label shows at most 170 px, ending in an ellipsis; the tool tip and the property keep
    // the whole text.
    nameLabel->setText(fontMetrics().elidedText(text, Qt::ElideRight, kNameWidth));
}

QString CLotterying::rolledId() const
{
    // Empty until the first tick has bound an id.
    const auto *bind = static_cast<CDatabind *>(nameLabel->userData(CDatabind::kUserDataId));
    return bind ? bind->data() : QString();
}

void CLotterying::setRolledId(const QString &id)
{
    auto *bind = static_cast<CDatabind *>(nameLabel->userData(CDatabind::kUserDataId));
    if (!bind) {
        // The label owns its user data and deletes it with itself.
        bind = new CDatabind;
        nameLabel->setUserData(CDatabind::kUserDataId, bind);
    }
    bind->setData(id);
}

void CLotterying::timeout()
{
    // With no candidates, a tick shows and binds nothing.
    if (candidates.isEmpty())
        return;
    // A random pick among the keys: with 4 candidates, rand() % 4 gives an index from 0 to 3.
    const QStringList ids = candidates.keys();
    QString id = ids.at(std::rand() % ids.size());
    QString shown = candidates.value(id);
    // A lone candidate would show the same name on every tick, so the label alternates it with the
    // blank instead. The flag is shared by every window, so a new raffle may begin on either the
    // name or the blank.
    if (ids.size() == 1) {
        if (loneNameShownNext) {
            id = ids.at(std::rand() % ids.size());
            shown = candidates.value(id);
            loneNameShownNext = false;
        } else {
            shown = kBlank;
            loneNameShownNext = true;
        }
    }
    showName(shown);
    // The id is bound on blank ticks too, so rolledId still names the lone candidate.
    setRolledId(id);
}

void CLotterying::doBeginRaffle()
{
    // Any press marks a draw in progress, so from here on a close asks first.
    state = 1;
    const QString action = actionButton->text();
    // The next step depends on the button's current text: "begin" starts rolling, "stop" freezes
    // the name, "ok" confirms it.
    if (action == tr("begin")) {
        infoRow->show();
        nameLabel->show();
        rollTimer->start();
        actionButton->setText(tr("stop"));
        redrawButton->hide();
    } else if (action == tr("stop")) {
        rollTimer->stop();
        // Stopped before the first tick there is nothing to draw yet.
        if (!nameLabel->userData(CDatabind::kUserDataId))
            timeout();
        // A stop on a blank tick shows the first name in the pool, which with one candidate is
        // that candidate.
        QString drawn = shownName();
        if (drawn == kBlank)
            drawn = candidateNames.value(0);
        showName(drawn);
        nameLabel->setStyleSheet(kDrawnStyle);
        setTitle(tr("win_lottery"));
        actionButton->setText(tr("ok"));
        redrawButton->show();
        infoRow->hide();
    } else if (action == tr("ok")) {
        confirmWinner();
    }
}

void CLotterying::confirmWinner()
{
    // A blank on the label stands for the lone candidate, so the first key of the pool is taken.
    QString id = rolledId();
    QString name = shownName();
    if (name == kBlank)
        id = candidates.isEmpty() ? QString() : candidates.constBegin().key();
    // The name is taken from the pool by id, not from the label.
    if (!id.isEmpty())
        name = candidates.value(id);

    winner.viewerId = id;
    winner.viewerName = name;
    int code = 0;
    // rand() % 9999 gives 0 to 9998; redrawing anything below 1000 leaves a four-digit code from
    // 1000 to 9998.
    do {
        code = std::rand() % 9999;
    } while (code < 1000);
    winner.lotteryCode = QString::number(code);
    // remaining drops before the network check, so remainNum already counts this winner as drawn:
    // with 3 winners, the first report carries 2.
    --remaining;
    winner.remainNum = remaining;
    winner.time = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));

    // When disconnected, this winner is neither announced nor reported, and the window closes with
    // state 3.
    if (!connected) {
        KivMessageBox::notice(tr("network is disconnect, please check it, lottery is finished"), this);
        state = 3;
        close();
        return;
    }

    // The report carries drawIndex as it stood before the increment below.
    reportWinner();
    ++drawIndex;
    // Removing the winner by name and by id keeps later ticks from showing them again.
    candidateNames.removeOne(name);
    candidates.remove(id);
    // After the last winner, state 2 lets the close pass through closeEvent, since the
    // confirmation page is hidden.
    if (remaining == 0) {
        state = 2;
        close();
        return;
    }

    // Otherwise the next draw starts rolling at once, with the button locked for 3 seconds.
    rollTimer->start();
    actionButton->setText(tr("stop"));
    redrawButton->hide();
    infoRow->show();
    indexLabel->setText(QString::number(drawIndex));
    actionButton->setEnabled(false);
    unlockTimer->start();
    nameLabel->setStyleSheet(kRollingStyle);
    setTitle(tr("Lotterying"));
}

void CLotterying::redraw()
{
    // Setting "begin" makes doBeginRaffle restart the roll for the same draw; the colour for a
    // drawn name then goes back to the rolling one.
    actionButton->setText(tr("begin"));
    doBeginRaffle();
    nameLabel->setStyleSheet(kRollingStyle);
}

void CLotterying::unlock()
{
    actionButton->setEnabled(true);
    // Stopping the timer here makes it fire only once per start.
    unlockTimer->stop();
}

void CLotterying::reportWinner()
{
    // The room hears of the winner at once, but the panel's winner table only after the HTTP
    // reply.
    const QJsonObject announcement{
        {QStringLiteral("lotteryId"), lotteryId},
        {QStringLiteral("viewerId"), winner.viewerId},
        {QStringLiteral("viewerName"), winner.viewerName},
        {QStringLiteral("lotteryCode"), winner.lotteryCode},
        {QStringLiteral("remainNum"), QString::number(winner.remainNum)},
    };
    VelaRunoIoMessageSendBin("win_lottery", announcement);

    // Every value is encoded: ids and names come from the room and must not
    // add parameters or cut the address.
    const QString url = apiServerAddress()
        + QStringLiteral("/api/lottery/report?id=%1&liveid=%2&lotteryindex=%3&lotterycode=%4&viewername=%5"
                         "&viewerid=%6")
              .arg(percentEncoded(lotteryId), percentEncoded(CRoomInfo::instance()->liveId()),
                   QString::number(drawIndex), percentEncoded(winner.lotteryCode),
                   percentEncoded(winner.viewerName), percentEncoded(winner.viewerId));
    qDebug() << url;
    // The returned handle maps back to this winner, so replies arriving in any order emit the
    // right record.
    const qint64 handle = httpGet(url, kReportRequestId, kReportTimeoutSeconds);
    reportedWinners.insert(handle, winner);
}

void CLotterying::onHttpReply(bool, int requestId, const QByteArray &body, qint64 handle)
{
    qDebug() << body;
    // Replies to other requests, and to handles no longer held (for example after abandon cleared
    // them), are ignored.
    if (requestId != kReportRequestId)
        return;
    const auto reported = reportedWinners.find(handle);
    if (reported == reportedWinners.end())
        return;
    // Copied before the erase, since the entry goes away with it.
    const SWinLotteryData record = reported.value();
    reportedWinners.erase(reported);
    // Any body containing "OK" counts as success; anything else ends the lottery with the network
    // notice.
    if (QString::fromUtf8(body).contains(QLatin1String("OK"))) {
        emit raffledName(record);
        return;
    }
    KivMessageBox::notice(tr("network is disconnect, please check it, lottery is finished"), this);
    state = 3;
    close();
}

void CLotterying::abandon()
{
    // After this, no signal from this window reaches the lottery panel.
    disconnect(this, &CLotterying::raffledName, nullptr, nullptr);
    rollTimer->stop();
    unlockTimer->stop();
    // Pending reports of this window are cancelled when the request manager exists.
    if (HttpRequest *manager = HttpRequest::existing())
        manager->cancelOwner(this);
    reportedWinners.clear();
    // A notice of this window may be open; its modal run ends with it.
    for (KivMessageBox *box : findChildren<KivMessageBox *>())
        box->done(0);
    // Ends the window's exec so the panel's onLottery can continue.
    done(QDialog::Rejected);
}

void CLotterying::showQuestionWidget()
{
    confirmPage->show();
    lotteryPage->hide();
    // State 2 while the question is shown: a second close request takes the last branch of
    // closeEvent.
    state = 2;
}

void CLotterying::closeEvent(QCloseEvent *event)
{
    // During a draw, a close request only shows the question.
    if (state == 1) {
        showQuestionWidget();
        event->ignore();
        return;
    }
    // With the question off screen the window really closes, as after the last winner or a failed
    // report.
    if (confirmPage->isHidden()) {
        KivShadowDialog::closeEvent(event);
        return;
    }
    // A close request while the question is shown acts like Cancel and goes back to the draw.
    confirmPage->hide();
    lotteryPage->show();
    state = 1;
    event->ignore();
}
