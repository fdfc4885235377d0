#pragma once

#include "QSQuestionnaire.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class CQSWaitingDialog;
class QLabel;
class QProgressBar;
class QTimer;

namespace Ui {
class StaticsForm;
}

// How the viewers answered one questionnaire: how many took part and, per
// option of every choice question, how many chose it. While the
// questionnaire is published the view asks the service at once and then
// 10 seconds after each answer; otherwise it shows the counts already held.
class CQSStaticsWidget : public QWidget
{
    Q_OBJECT

public:
    // hostDialog: the KivDialog hosting the view; it gets the title and
    // parents the retry question and the waiting overlay.
    CQSStaticsWidget(const QString &localId, QWidget *hostDialog);
    ~CQSStaticsWidget() override;

    // Count label text and bar value of an option chosen selected times out
    // of submitted answers.
    static QString countText(int selected, int submitted);
    static int barValue(int selected, int submitted);

public slots:
    // Ends the periodic refresh: no further request follows.
    void closeTimer();
    // One statistics request.
    void requestStaticsData();

private:
    using OptionParts = QPair<QLabel *, QProgressBar *>;

    // The questionnaire shown, from the shared list; null without one.
    QSharedPointer<QS::Questionnaire> shownQuestionnaire() const;
    void loadQuestionnaire();
    void buildQuestionWidgets(const QSharedPointer<QS::Questionnaire> &questionnaire);
    void clearQuestionWidgets();
    QWidget *createQuestionWidget(const QSharedPointer<QS::Question> &question, QMap<int, OptionParts> *parts);
    QWidget *createOptionWidget(const QSharedPointer<QS::Option> &option, OptionParts *parts);
    void showCount(const OptionParts &parts, int selected) const;
    void onStatisticsReply(bool ok, const QString &message);
    void updateStatistics();
    void scheduleRefresh();

    QString localId;
    int questionnaireState = 0;
    int submitCount = 0;
    QList<QWidget *> questionWidgets;
    QMap<int, QMap<int, OptionParts>> optionWidgets;
    QTimer *refreshTimer = nullptr;
    // Guarded: the dialog may go before a late reply.
    QPointer<QWidget> hostDialog;
    QPointer<CQSWaitingDialog> waitingDialog;
    bool firstLoad = true;
    bool refreshStopped = false;
    Ui::StaticsForm *ui = nullptr;
};
