#pragma once

#include "CHttpBase.h"

#include <QMap>
#include <QWidget>

class VelaRunoOnlineQuestionWidget;

namespace Ui {
class VelaRunoOnlineQuestionAnswer;
}

// The questions page of the right-hand panel: the room's questions with
// their answers, first from the view server's history, then live from the
// room; a header counting them and a button that silences or allows
// questions for the whole room.
class VelaRunoOnlineQuestionAnswer : public QWidget, public CHttpBase
{
    Q_OBJECT

public:
    explicit VelaRunoOnlineQuestionAnswer(QWidget *parent = nullptr);
    ~VelaRunoOnlineQuestionAnswer() override;

    // Mirrors the room setting "allow_question"; sends nothing.
    void setAllowQA(bool allow);

    // The history reply.
    void onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle) override;

    // The view server's base address (setting "Service/ViewServer").
    static QString viewServer();

public slots:
    // A question already shown is dropped.
    void appendQuestion(const QString &questionId, const QString &userId, const QString &userName,
                        const QString &questionContent);
    // n: 1 private, 0 public. An answer to a question not shown is dropped.
    void appendAnswer(const QString &questionId, const QString &userId, const QString &userName,
                      const QString &answerContent, int n);

signals:
    // A question row was added.
    void sigNewMessage();

private slots:
    void onQABtnClicked(bool checked);
    void slotShowButtonWidget(const QString &questionId);

private:
    Ui::VelaRunoOnlineQuestionAnswer *ui;
    QMap<QString, VelaRunoOnlineQuestionWidget *> m_questions;

    // Numbers the question rows of the whole process, from 1.
    static int s_questionCount;
};
