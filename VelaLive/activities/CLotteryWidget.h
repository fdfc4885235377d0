#pragma once

#include "SWinLotteryData.h"

#include <QDialog>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariantList>

class CLotterying;
class QComboBox;
class QLabel;
class QTableWidget;
class QTimer;

// The presenter's lottery: asks the room who may take part, lets the
// presenter check the candidates and the number of winners, announces the
// start and end of each lottery, runs the raffle window for the draw and
// collects the confirmed winners in a table that can be copied.
class CLotteryWidget : public QDialog
{
    Q_OBJECT

public:
    explicit CLotteryWidget(QWidget *parent = nullptr);
    ~CLotteryWidget() override;

    // Empties the candidates and asks the room for them under a new id.
    void requestLotteryList();
    void sendStartLottery();
    void sendStopLottery();
    // The first candidate row holding exactly that viewer id, or -1.
    int findCandidateRow(const QString &viewerId) const;
    void removeCandidateRow(int row);

signals:
    void closeAllWindow();

public slots:
    // The presenter lost the host role: the lottery ends and the panel closes.
    void slotNotHost(const QVariantList &args);

private slots:
    void doCheckAll();
    void doReverseCheck();
    void doRemove(QTableWidget *tableWidget);
    void onLottery();
    void winLottery(SWinLotteryData names);
    void doCopyClipBoard();
    void loadInRaffleData(const QString &strUserList);

private:
    void initUi();
    void initTable(QTableWidget *table);
    void showNetworkMessage();
    void addCandidateRow(int row, const QString &viewerId, const QString &name);
    // The checked candidates, viewer id -> name.
    QHash<QString, QString> checkedCandidates() const;
    // Ends the last raffle window at once and has it deleted.
    void dropRaffleWindow();
    static QString newLotteryId();

    QTableWidget *candidateTable = nullptr;
    QTableWidget *winnerTable = nullptr;
    QLabel *noticeLabel = nullptr;
    QLabel *networkLabel = nullptr;
    QComboBox *winnerCountBox = nullptr;
    QString lotteryId;
    QMap<QString, QString> roomCandidates;
    QTimer *listTimer = nullptr;
    bool connected = true;
    // Set once the presenter lost the host role; no lottery starts after it.
    bool hostLost = false;
    QPointer<CLotterying> raffleWindow;
};
