#pragma once

#include "CHttpBase.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringListModel>
#include <QVariantList>
#include <QWidget>

#include <functional>

class QTimer;

namespace Ui {
class CRollCallWidget;
}

// The roll call: the presenter picks a duration and starts; the room answers
// with the students to call, each student's sign-in arrives while a countdown
// runs, and at its end the widget shows the signed-in share and who did not
// sign in, and reports the result to the room API server until the server
// accepts it. A change of presenter, the end of publishing and the loss of
// the realtime channel abort a running roll call, which is then not reported.
class CRollCallWidget : public QWidget, public CHttpBase
{
    Q_OBJECT

public:
    // Where the widget reads the local time: the roll-call id, the moment
    // the list arrived and the countdown. Empty: the system clock.
    using Clock = std::function<QDateTime()>;

    explicit CRollCallWidget(QWidget *parent = nullptr);
    ~CRollCallWidget() override;

    // Tests set their own clock; the program keeps the system's.
    void setClock(Clock clock);

    // Seconds of a duration item ("10Sec", "2Minute" untranslated); 0 when
    // the text names neither unit.
    static int parseDuration(const QString &text);

    void onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 replyHandle) override;

signals:
    // A countdown ended while the widget was hidden: the owner shows it again.
    void sigShowRollWidget();
    // The widget was hidden while a roll call ran.
    void sigNoFinishRollCall();
    // The widget came back after being hidden during a roll call, or
    // publishing ended.
    void sigFinishRollCall();

public slots:
    void slotNotHost(QVariantList args);
    void slotStopPublish(QVariantList args);

private slots:
    void slotStartRollCallButtonClicked();
    void slotSocketIO_RollCallList(QString text);
    void slotSocketIO_AnswerRollCall(QString text);
    void showTime();
    void showStartRollCallWidget(bool bVisibleCallPercent = true);
    void slotSocketIO_Disconnected();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum State { Idle = 0, Running = 1, Finished = 2, Aborted = 3 };

    // One report as it was posted, so that it can be posted again unchanged.
    struct Report
    {
        QString url;
        QByteArray body;
    };

    void initDurationItems();
    void finishRollCall();
    // The list ends with a whole row: as many rows as its room holds, and
    // its frame, so that no name shows cut in half.
    void fitListToRows();
    void abortRollCall(const QString &message);
    void reportRollCallResult();
    void postReport(const Report &report);
    void onResponseTimeout();
    // Posts the report again once the retry delay has passed.
    void scheduleRetry(const Report &report);
    QDateTime now() const;
    QString countText() const;

    Ui::CRollCallWidget *ui = nullptr;
    QHash<QString, QString> uncheckedUsers;
    QHash<QString, QString> checkedUsers;
    QString rollCallId;
    QTimer *countdownTimer = nullptr;
    QTimer *coolDownTimer = nullptr;
    QTimer *responseTimer = nullptr;
    QDateTime startTime;
    QString durationText;
    QStringListModel uncheckedModel;
    int total = 0;
    int uncheckedCount = 0;
    double percentage = 0;
    int state = Idle;
    int stateAtHide = Idle;
    QHash<int, Report> sentReports;
    int duration = 0;
    Clock clock;
};
