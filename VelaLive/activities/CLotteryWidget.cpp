/*
 * Runs the presenter's side of a lottery. The constructor asks the room for candidates under a
 * fresh lotteryId and starts a 5-second timer, which shows a network notice until a reply arrives.
 * loadInRaffleData keeps the users with the role "student" from the reply for the current id and
 * fills the candidate table. onLottery checks the connection and the checked count, announces the
 * start, runs a CLotterying window modally, and on its return announces the stop and takes a new
 * id. Each confirmed winner arrives through winLottery, which moves the viewer from the candidate
 * table to the winner table; losing the host role ends any raffle and closes the dialog.
 */
#include "CLotteryWidget.h"

#include "CLotterying.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "PlainToolTip.h"
#include "VelaRunoMessage.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How long a list request may go unanswered before the network notice shows; the timer repeats at
// this interval until a reply stops it.
const int kListTimeoutMs = 5000;
// Item data role under which a candidate row keeps its viewer id.
const int kViewerIdRole = 1001;
const int kRowHeight = 26;
const int kNameWidth = 190;
// A candidate's check box keeps the name as the room sent it under this
// property: its tool tip holds the same name escaped for display.
const char *const kNameProperty = "viewerName";

const QString kTableStyle = QStringLiteral(
    "QTableView#lottery {\tborder:1px solid #98c2df;background:#fbfbfb;}QToolTip{\tbackground: rgba(0,0,0,70%);"
    "\tborder-radius: 2px;\tfont-size: 12px;\tcolor: white;}");

QPushButton *smallButton(const QString &text, const QSize &size, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFixedSize(size);
    return button;
}

// The room's lottery actions carry only the raffle's id.
void sendLotteryAction(const char *action, const QString &lotteryId)
{
    // The id goes in under "lotteryId", the key that loadInRaffleData matches replies against.
    const QJsonObject payload{{QStringLiteral("lotteryId"), lotteryId}};
    VelaRunoIoMessageSendBin(action, payload);
}

// A button text shows "&" as itself only when doubled.
QString buttonText(const QString &text)
{
    // For example, "Tom & Jerry" becomes "Tom && Jerry"; a single & would mark a shortcut letter
    // instead.
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

CLotteryWidget::CLotteryWidget(QWidget *parent)
    : QDialog(parent)
{
    VelaRunoMessage *hub = VelaRunoMessage::instance();
    // connected follows the socket state and is checked before a lottery starts.
    connect(hub, &VelaRunoMessage::sigSocketIOConnected, this, [this] { connected = true; });
    connect(hub, &VelaRunoMessage::sigSocketIODisconnected, this, [this] { connected = false; });
    connect(hub, &VelaRunoMessage::sigSocketIO_LotteryList, this, &CLotteryWidget::loadInRaffleData);
    // SWITCHSTREAM notices go to slotNotHost, which ends the lottery and closes the panel.
    GEosSubscribe("SWITCHSTREAM", this, SLOT(slotNotHost(QVariantList)));

    listTimer = new QTimer(this);
    listTimer->setObjectName(QStringLiteral("listTimer"));
    listTimer->setInterval(kListTimeoutMs);
    // The request needs listTimer to exist already. It runs before initUi, while candidateTable is
    // still null, which doRemove skips. The timeout is connected just below, long before the first
    // 5-second tick.
    requestLotteryList();
    initUi();
    connect(listTimer, &QTimer::timeout, this, &CLotteryWidget::showNetworkMessage);

    setFixedSize(596, 344);
    setStyleSheet(QStringLiteral("QPushButton{background:#f4f5f5;}QPushButton:hover{\t\tbackground:#d7ebfd;}"));
}

CLotteryWidget::~CLotteryWidget()
{
    // Ends a raffle window that may still be open, so it cannot outlive the panel or deliver
    // winners to it.
    dropRaffleWindow();
}

void CLotteryWidget::initUi()
{
    // One column for candidates; three for the winner's name, code and time, in the order
    // winLottery fills them.
    candidateTable = new QTableWidget(0, 1, this);
    winnerTable = new QTableWidget(0, 3, this);
    initTable(candidateTable);
    initTable(winnerTable);
    candidateTable->setFixedSize(222, 208);
    candidateTable->setHorizontalHeaderLabels({tr("lotterList")});
    candidateTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    candidateTable->horizontalHeader()->setObjectName(QStringLiteral("lotterylist"));
    candidateTable->setColumnWidth(0, 220);
    winnerTable->setFixedSize(302, 208);
    winnerTable->setHorizontalHeaderLabels({tr("win_lottery_user_list"), tr("lotter_code"), tr("time")});
    winnerTable->setColumnWidth(0, 120);
    winnerTable->setColumnWidth(1, 90);
    winnerTable->setColumnWidth(2, 90);
    auto *tableRow = new QHBoxLayout;
    tableRow->addWidget(candidateTable);
    tableRow->addStretch();
    tableRow->addWidget(winnerTable);

    const QSize small(64, 24);
    QPushButton *checkAll = smallButton(tr("all check"), small, this);
    QPushButton *reverseCheck = smallButton(tr("reverse check"), small, this);
    QPushButton *fresh = smallButton(tr("fresh"), small, this);
    QPushButton *copy = smallButton(tr("复制到剪贴板"), QSize(94, 24), this);
    networkLabel = new QLabel(this);
    networkLabel->setObjectName(QStringLiteral("errorInfo"));
    networkLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    networkLabel->hide();
    noticeLabel = new QLabel(this);
    noticeLabel->setObjectName(QStringLiteral("errorInfo"));
    noticeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(15);
    buttonRow->setContentsMargins(4, 0, 4, 0);
    buttonRow->addWidget(checkAll);
    buttonRow->addWidget(reverseCheck);
    buttonRow->addWidget(fresh);
    buttonRow->addStretch();
    buttonRow->addWidget(networkLabel);
    buttonRow->addStretch();
    buttonRow->addWidget(noticeLabel);
    buttonRow->addWidget(copy);

    auto *separator = new QLabel(this);
    separator->setStyleSheet(QStringLiteral("QLabel{background:#e3ebfd;}"));
    separator->setFixedHeight(1);

    winnerCountBox = new QComboBox(this);
    // Winner counts from 1 to 10; onLottery reads the chosen number back from the item text.
    for (int n = 1; n <= 10; ++n)
        winnerCountBox->addItem(QString::number(n));
    winnerCountBox->setView(new QListView(winnerCountBox));
    winnerCountBox->setFixedSize(56, 22);
    QPushButton *start = smallButton(tr("beginRaffle"), QSize(85, 25), this);
    start->setObjectName(QStringLiteral("lottery"));
    start->setStyleSheet(QStringLiteral(
        "QPushButton#lottery{background:#37a3ff;border:1px solid #1995ff;border-radius:2px;color:#ffffff;}"
        "QPushButton#lottery:hover{background:#138bf2;}"));
    auto *startRow = new QHBoxLayout;
    startRow->addStretch();
    startRow->addWidget(new QLabel(tr("set_win_lottery num: "), this));
    startRow->addWidget(winnerCountBox);
    startRow->addWidget(start);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 10, 22, 14);
    layout->setSpacing(15);
    layout->addLayout(tableRow);
    layout->addLayout(buttonRow);
    layout->addWidget(separator);
    layout->addLayout(startRow);

    connect(checkAll, &QPushButton::clicked, this, &CLotteryWidget::doCheckAll);
    connect(reverseCheck, &QPushButton::clicked, this, &CLotteryWidget::doReverseCheck);
    // Refresh empties the candidates and asks again under a new id, so replies to the old request
    // are ignored from then on.
    connect(fresh, &QPushButton::clicked, this, &CLotteryWidget::requestLotteryList);
    connect(copy, &QPushButton::clicked, this, &CLotteryWidget::doCopyClipBoard);
    connect(start, &QPushButton::clicked, this, &CLotteryWidget::onLottery);
}

void CLotteryWidget::initTable(QTableWidget *table)
{
    // Rows are neither selectable nor editable: the choice of candidates lives only in the check
    // boxes.
    table->setFocusPolicy(Qt::NoFocus);
    table->setObjectName(QStringLiteral("lottery"));
    table->setStyleSheet(kTableStyle);
    table->horizontalHeader()->setObjectName(QStringLiteral("lottery"));
    table->verticalHeader()->hide();
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setTextElideMode(Qt::ElideRight);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
}

QString CLotteryWidget::newLotteryId()
{
    // The local time to the millisecond, as 17 digits, so ids made in different milliseconds
    // differ.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

void CLotteryWidget::requestLotteryList()
{
    doRemove(candidateTable);
    lotteryId = newLotteryId();
    sendLotteryAction("lottery_list", lotteryId);
    // Restarting the timer gives each request its own 5-second window.
    listTimer->start();
}

void CLotteryWidget::sendStartLottery()
{
    sendLotteryAction("start_lottery", lotteryId);
}

void CLotteryWidget::sendStopLottery()
{
    sendLotteryAction("stop_lottery", lotteryId);
}

// Called on a list timeout and when a lottery is started while disconnected; it hides any other
// notice.
void CLotteryWidget::showNetworkMessage()
{
    noticeLabel->hide();
    networkLabel->show();
    networkLabel->setText(tr("   network is disconnect, please check it, lottery is finished"));
}

void CLotteryWidget::loadInRaffleData(const QString &strUserList)
{
    // Any reply stops the timeout, even one for another id or one that does not parse.
    if (listTimer->isActive()) {
        networkLabel->setText(QString());
        networkLabel->hide();
        listTimer->stop();
    }
    // Rebuilt from scratch on each reply; the table itself was emptied when the request was sent.
    roomCandidates.clear();

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(strUserList.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError) {
        const QJsonObject reply = document.object();
        qDebug() << reply;
        // Replies for an older id add no rows.
        if (reply.value(QStringLiteral("lotteryId")).toString() == lotteryId) {
            const QJsonArray users = reply.value(QStringLiteral("userList")).toArray();
            for (const QJsonValue &value : users) {
                qDebug() << value;
                const QJsonObject user = value.toObject();
                // Only users whose role is "student" become candidates. roomCandidates is a map,
                // so rows are ordered by viewer id, and a repeated id keeps its last name.
                if (user.value(QStringLiteral("role")).toString() == QLatin1String("student"))
                    roomCandidates.insert(user.value(QStringLiteral("id")).toString(),
                                          user.value(QStringLiteral("name")).toString());
            }
        }
    }

    // Rows are appended in map order: 0, 1, 2 and so on.
    int row = 0;
    for (auto it = roomCandidates.constBegin(); it != roomCandidates.constEnd(); ++it)
        addCandidateRow(row++, it.key(), it.value());
}

void CLotteryWidget::addCandidateRow(int row, const QString &viewerId, const QString &name)
{
    candidateTable->insertRow(row);
    auto *item = new QTableWidgetItem;
    // The viewer id sits on the cell item, while the check box covering the cell shows the name;
    // findCandidateRow and checkedCandidates read the item.
    item->setData(kViewerIdRole, viewerId);
    // Alternating row colours: even rows light blue, odd rows near white.
    item->setBackground(row % 2 == 0 ? QColor(230, 245, 250) : QColor(251, 251, 251));
    candidateTable->setItem(row, 0, item);

    // The name is elided to 190 px before the & doubling, so a long name ends in an ellipsis while
    // the tool tip keeps it whole.
    auto *box = new QCheckBox(buttonText(fontMetrics().elidedText(name, Qt::ElideRight, kNameWidth)),
                              candidateTable->viewport());
    box->setFixedSize(200, kRowHeight);
    box->setToolTip(plainToolTip(name));
    // checkedCandidates reads the name from here, not from the elided box text.
    box->setProperty(kNameProperty, name);
    candidateTable->setCellWidget(row, 0, box);
    candidateTable->setRowHeight(row, kRowHeight);
}

int CLotteryWidget::findCandidateRow(const QString &viewerId) const
{
    // Linear scan; rows without an item are skipped.
    for (int row = 0; row < candidateTable->rowCount(); ++row) {
        const QTableWidgetItem *item = candidateTable->item(row, 0);
        if (item && item->data(kViewerIdRole).toString() == viewerId)
            return row;
    }
    return -1;
}

void CLotteryWidget::removeCandidateRow(int row)
{
    candidateTable->removeRow(row);
}

void CLotteryWidget::doCheckAll()
{
    for (int row = 0; row < candidateTable->rowCount(); ++row) {
        if (auto *box = qobject_cast<QCheckBox *>(candidateTable->cellWidget(row, 0)))
            box->setChecked(true);
    }
}

void CLotteryWidget::doReverseCheck()
{
    for (int row = 0; row < candidateTable->rowCount(); ++row) {
        if (auto *box = qobject_cast<QCheckBox *>(candidateTable->cellWidget(row, 0)))
            box->setChecked(!box->isChecked());
    }
}

void CLotteryWidget::doRemove(QTableWidget *tableWidget)
{
    if (!tableWidget)
        return;
    // Removing from the last row down keeps the indices of the rows still to be removed valid.
    for (int row = tableWidget->rowCount() - 1; row >= 0; --row)
        tableWidget->removeRow(row);
}

QHash<QString, QString> CLotteryWidget::checkedCandidates() const
{
    // Keyed by viewer id, so the raffle gets each checked viewer once.
    QHash<QString, QString> checked;
    for (int row = 0; row < candidateTable->rowCount(); ++row) {
        const auto *box = qobject_cast<QCheckBox *>(candidateTable->cellWidget(row, 0));
        const QTableWidgetItem *item = candidateTable->item(row, 0);
        if (box && item && box->isChecked())
            checked.insert(item->data(kViewerIdRole).toString(), box->property(kNameProperty).toString());
    }
    return checked;
}

void CLotteryWidget::dropRaffleWindow()
{
    // raffleWindow is a QPointer, so a window already deleted reads as null here.
    if (!raffleWindow)
        return;
    // Its own code may be running below us (a notice, a reply): it ends at
    // once and is freed once that code has returned.
    CLotterying *raffle = raffleWindow;
    // Cleared before abandon, so code reached from abandon sees no current window.
    raffleWindow = nullptr;
    raffle->abandon();
    raffle->deleteLater();
}

void CLotteryWidget::onLottery()
{
    // When disconnected, only the network notice shows and nothing is sent to the room.
    if (!connected) {
        showNetworkMessage();
        return;
    }
    networkLabel->hide();
    networkLabel->setText(QStringLiteral(" "));
    noticeLabel->setText(QString());

    // The combo holds only 1 to 10, so this yields a count in that range.
    const int winnerCount = winnerCountBox->currentText().toInt();
    const QHash<QString, QString> candidates = checkedCandidates();
    // For example, 3 winners with 2 checked candidates shows the notice and starts nothing; equal
    // counts are allowed.
    if (candidates.size() < winnerCount) {
        networkLabel->hide();
        noticeLabel->show();
        noticeLabel->setText(tr("win lottery num more than lottery num"));
        return;
    }

    // The previous lottery's winners are cleared only after the presenter confirms; cancelling
    // keeps them and starts nothing.
    if (winnerTable->rowCount() > 0) {
        if (KivMessageBox::questionWithDetail(tr("  please save lottery recorde"), tr("will clear last recorde"),
                                              this)
            != KivMessageBox::Ok)
            return;
        doRemove(winnerTable);
    }
    // The previous lottery's window is ended and scheduled for deletion before a new one is made.
    dropRaffleWindow();

    // The question box ran an event loop: the channel or the host role may
    // have gone meanwhile.
    if (hostLost)
        return;
    if (!connected) {
        KivMessageBox::notice(tr("  network is disconnect, please check it, lottery is finished"), nullptr);
        return;
    }
    // The start announcement goes out only after every check passed. It uses the current
    // lotteryId, which the raffle window also uses in its reports.
    sendStartLottery();

    // No parent: the window is tied to this panel only by raffleWindow and freed through
    // dropRaffleWindow.
    auto *raffle = new CLotterying(winnerCount, candidates, lotteryId);
    raffleWindow = raffle;
    // Each winner the server confirms reaches winLottery while exec below is still running.
    connect(raffle, &CLotterying::raffledName, this, &CLotteryWidget::winLottery);
    // Blocks in a nested event loop until the raffle closes, or until dropRaffleWindow ends it,
    // for instance from slotNotHost.
    raffle->exec();

    // The stop goes out under the same id; then a new id is taken, so the next list request or
    // lottery does not reuse it.
    sendStopLottery();
    lotteryId = newLotteryId();
}

void CLotteryWidget::winLottery(SWinLotteryData names)
{
    // The winner may already be gone from the candidate table, for example after a refresh; the
    // winner row is added anyway.
    const int row = findCandidateRow(names.viewerId);
    if (row >= 0)
        removeCandidateRow(row);

    const int winnerRow = winnerTable->rowCount();
    winnerTable->insertRow(winnerRow);
    const QStringList texts{names.viewerName, names.lotteryCode, names.time};
    for (int column = 0; column < texts.size(); ++column) {
        auto *item = new QTableWidgetItem(texts.at(column));
        item->setTextAlignment(Qt::AlignCenter);
        winnerTable->setItem(winnerRow, column, item);
    }
    // Only the name cell gets a tool tip, holding the name escaped for display.
    winnerTable->item(winnerRow, 0)->setToolTip(plainToolTip(names.viewerName));
    winnerTable->setRowHeight(winnerRow, kRowHeight);
}

void CLotteryWidget::doCopyClipBoard()
{
    // Tab-separated lines with CRLF endings and a header line first, so the text pastes into a
    // spreadsheet as three columns.
    const QString lineEnd = QStringLiteral("\r\n");
    const QString tab = QStringLiteral("\t");
    QString text = QStringList{tr("win_lottery_user_list"), tr("lotter_code"), tr("time")}.join(tab) + lineEnd;
    for (int row = 0; row < winnerTable->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 3; ++column) {
            const QTableWidgetItem *item = winnerTable->item(row, column);
            // A missing cell becomes an empty field so the columns stay aligned.
            cells << (item ? item->text() : QString());
        }
        text += cells.join(tab) + lineEnd;
    }
    QGuiApplication::clipboard()->setText(text);
    noticeLabel->show();
    noticeLabel->setText(tr("copy success"));
}

void CLotteryWidget::slotNotHost(const QVariantList &)
{
    // Set first: an onLottery waiting in its question box checks this flag when the box returns
    // and then starts nothing.
    hostLost = true;
    dropRaffleWindow();
    KivMessageBox::notice(tr("you are not host, lottery finished"), nullptr);
    emit closeAllWindow();
    close();
}
