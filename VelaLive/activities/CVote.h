#pragma once

#include "ShadowDialogBase.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

class CVoteChildWidget;
class QTimer;

namespace Ui {
class CVote;
}

// The answers that chose one option: how many and who, in arrival order.
struct OptionTally
{
    int chosenCount = 0;
    QStringList answerNames;
};

// The answer card: the presenter picks single or multiple choice and two to
// five options, publishes the card to the room, watches the viewers' replies
// being tallied, marks the correct options and stops it, which sends the
// result. Its opener runs it modally and deletes it afterwards; only the
// last kind and option count outlive it.
class CVote : public ShadowDialogBase
{
    Q_OBJECT

public:
    explicit CVote(QWidget *parent = nullptr);
    ~CVote() override;

public slots:
    void slotNotHost(const QVariantList &args);
    void slotCloseVoteWnd();
    void buttonGroupClicked(int id);
    void on_publise_vote_clicked();
    void slotSocketIO_replyVote(const QString &data);
    void on_pushButton_stopVote_clicked();
    void changeChildWidgetHeight(int delta);

private:
    void initForm();
    bool canPublish() const;
    void sendStartVote();
    void sendStopVote();
    void sendVoteResult();
    void refreshResult();
    void collectCorrectOptions();
    // Counts one reply for the option, when the card has it.
    void tally(int option, const QString &userName);

    // Shared by every card of the process: 0 single, 1 multiple choice; the
    // option count last chosen.
    static int s_voteType;
    static int s_voteCount;

    Ui::CVote *ui = nullptr;
    int voteCount = 4;
    int answerCount = 0;
    QString voteId;
    QHash<int, CVoteChildWidget *> optionRows;
    QMap<int, OptionTally> optionTallies;
    QList<int> correctOptions;
    QTimer *refreshTimer = nullptr;
    bool socketConnected = true;
    int voteState = 0;
};
