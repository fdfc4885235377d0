#pragma once

#include "CHttpBase.h"
#include "KivShadowDialog.h"
#include "SWinLotteryData.h"

#include <QHash>
#include <QString>
#include <QStringList>

class KivTitleWidget;
class QCloseEvent;
class QLabel;
class QPushButton;
class QTimer;

// The raffle window of one lottery: rolls the candidates' names, draws one
// when the presenter stops, and for each confirmed winner draws a lottery
// code, announces the winner to the room and reports it to the room API
// server. A winner the server accepted is handed over through raffledName.
// The window stays alive after its modal run so that late replies arrive.
class CLotterying : public KivShadowDialog, public CHttpBase
{
    Q_OBJECT

public:
    // candidates: viewer id -> name.
    CLotterying(int winnerCount, const QHash<QString, QString> &candidates, const QString &lotteryId,
                 QWidget *parent = nullptr);
    ~CLotterying() override;

    void onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle) override;
    // Announces and reports the winner just confirmed.
    void reportWinner();
    // Ends everything of the window at once, for an owner about to delete
    // it: its modal run and its open message boxes end, pending reports are
    // dropped and nothing more is handed over.
    void abandon();

signals:
    void raffledName(SWinLotteryData names);

public slots:
    void showQuestionWidget();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void doBeginRaffle();
    void timeout();

private:
    void initUi();
    QWidget *buildLotteryPage();
    QWidget *buildConfirmPage();
    void redraw();
    void unlock();
    void confirmWinner();
    // The rolled or drawn text of the name label, as it was given.
    QString shownName() const;
    void showName(const QString &text);
    QString rolledId() const;
    void setRolledId(const QString &id);
    void setTitle(const QString &text);

    KivTitleWidget *titleBar = nullptr;
    int state = 0;
    QWidget *lotteryPage = nullptr;
    QWidget *confirmPage = nullptr;
    QWidget *infoRow = nullptr;
    QPushButton *actionButton = nullptr;
    QPushButton *redrawButton = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *indexLabel = nullptr;
    QTimer *rollTimer = nullptr;
    QTimer *unlockTimer = nullptr;
    SWinLotteryData winner;
    QString lotteryId;
    int winnerCount = 0;
    int drawIndex = 1;
    int remaining = 0;
    bool connected = true;
    QHash<QString, QString> candidates;
    QStringList candidateNames;
    // The winner each outstanding report is about, by its reply handle.
    QHash<qint64, SWinLotteryData> reportedWinners;
};
