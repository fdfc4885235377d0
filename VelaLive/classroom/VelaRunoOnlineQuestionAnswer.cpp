/*
 * Builds the questions page. On construction it asks the view server for the room's history. The
 * reply adds question rows and then public answers through the same appendQuestion and
 * appendAnswer slots. Rows are keyed by question id in m_questions, which drops repeated questions
 * and lets each answer find its row; an answer whose question has no row is dropped, so questions
 * must come before their answers. The header's count comes from a process-wide counter. The
 * silence button sends the room action on each click, while setAllowQA only mirrors the setting.
 */
#include "VelaRunoOnlineQuestionAnswer.h"

#include "CRoomInfo.h"
#include "ServiceAddress.h"
#include "VelaRunoMessage.h"
#include "VelaRunoOnlineQuestionWidget.h"
#include "ui_VelaRunoOnlineQuestionAnswer.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {
const int kHistoryRequest = 0;
const int kHistoryTimeout = 10;
} // namespace

// Static, so numbering runs on across every page built in the process: a second page's first
// question takes the next number, not 1.
int VelaRunoOnlineQuestionAnswer::s_questionCount = 0;

VelaRunoOnlineQuestionAnswer::VelaRunoOnlineQuestionAnswer(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::VelaRunoOnlineQuestionAnswer)
{
    ui->setupUi(this);
    // The application style sheet styles the header by these names.
    ui->label->setObjectName(QStringLiteral("label_qaNumber"));
    ui->label_2->setObjectName(QStringLiteral("label_qaNumber"));
    // Both plain labels share one name so that one rule styles them; the count label gets its own.
    ui->label_qaNumber->setObjectName(QStringLiteral("label_qaNumber_show"));
    // Checked means questions are silenced; onQABtnClicked and setAllowQA both keep to that.
    ui->pushButton->setCheckable(true);
    connect(ui->pushButton, &QPushButton::clicked, this, &VelaRunoOnlineQuestionAnswer::onQABtnClicked);

    const CRoomInfo *room = CRoomInfo::instance();
    // Ids come from the launch URL: each goes into the query encoded.
    const QString url = viewServer()
                        + QStringLiteral("/api/view/info?userid=%1&roomid=%2")
                              .arg(percentEncoded(room->userId()), percentEncoded(room->roomId()));
    // Sent once per page.
    httpGet(url, kHistoryRequest, kHistoryTimeout);
}

VelaRunoOnlineQuestionAnswer::~VelaRunoOnlineQuestionAnswer()
{
    delete ui;
}

QString VelaRunoOnlineQuestionAnswer::viewServer()
{
    return readServiceAddress("VELALIVE_VIEW_SERVER", QStringLiteral("Service/ViewServer"),
                              QStringLiteral("http://127.0.0.1:18640"));
}

// The ok flag and request id are not looked at. Any body that parses as JSON is read as history,
// and one that does not is dropped silently. A missing key at any level gives an empty object or
// array, so an unexpected shape adds nothing.
void VelaRunoOnlineQuestionAnswer::onHttpReply(bool, int, const QByteArray &body, qint64 handle)
{
    qDebug() << body << handle;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return;
    const QJsonObject meta = document.object()
                                 .value(QStringLiteral("datas"))
                                 .toObject()
                                 .value(QStringLiteral("meta"))
                                 .toObject();
    const QJsonArray questions = meta.value(QStringLiteral("question")).toArray();
    const QJsonArray answers = meta.value(QStringLiteral("answer")).toArray();

    // Questions go first so that each answer below finds its row.
    for (const QJsonValue &value : questions) {
        const QJsonObject question = value.toObject();
        appendQuestion(question.value(QStringLiteral("encryptId")).toString(),
                       question.value(QStringLiteral("questionUserId")).toString(),
                       question.value(QStringLiteral("questionUserName")).toString(),
                       question.value(QStringLiteral("content")).toString());
    }
    // Private answers were meant for their askers alone; every public one
    // is restored, also after a private one.
    for (const QJsonValue &value : answers) {
        const QJsonObject answer = value.toObject();
        // toInt gives 0 for a missing or non-numeric isPrivate, so such an answer counts as
        // public.
        const int isPrivate = answer.value(QStringLiteral("isPrivate")).toInt();
        if (isPrivate == 1)
            continue;
        // Any value other than 1 is passed on as it is.
        appendAnswer(answer.value(QStringLiteral("encryptId")).toString(),
                     answer.value(QStringLiteral("answerUserId")).toString(),
                     answer.value(QStringLiteral("answerUserName")).toString(),
                     answer.value(QStringLiteral("content")).toString(), isPrivate);
    }
}

void VelaRunoOnlineQuestionAnswer::appendQuestion(const QString &questionId, const QString &userId,
                                                  const QString &userName, const QString &questionContent)
{
    qDebug() << m_questions.keys();
    // A question that reaches this slot twice is shown once, under its first number.
    if (m_questions.contains(questionId))
        return;
    // The counter grows before the row is built, so the first row is Q1. The header shows how many
    // rows the process has added so far.
    ++s_questionCount;
    auto *row = new VelaRunoOnlineQuestionWidget(s_questionCount);
    row->setQuestion(questionId, userId, userName, questionContent);
    m_questions.insert(questionId, row);
    // The row is built without a parent; the layout takes it into the page.
    ui->verticalLayout->addWidget(row);
    ui->label_qaNumber->setNum(s_questionCount);
    connect(row, &VelaRunoOnlineQuestionWidget::sigShowBottomWidget, this,
            &VelaRunoOnlineQuestionAnswer::slotShowButtonWidget);
    emit sigNewMessage();
}

void VelaRunoOnlineQuestionAnswer::appendAnswer(const QString &questionId, const QString &userId,
                                                const QString &userName, const QString &answerContent, int n)
{
    // value() gives null for an unknown id, so an answer that comes before its question is lost,
    // not kept for later.
    VelaRunoOnlineQuestionWidget *row = m_questions.value(questionId);
    if (!row)
        return;
    row->addAnswer(questionId, userId, userName, answerContent, n);
}

void VelaRunoOnlineQuestionAnswer::slotShowButtonWidget(const QString &questionId)
{
    VelaRunoOnlineQuestionWidget *row = m_questions.value(questionId);
    if (!row)
        return;
    // Once the layout has made room for the opened reply area.
    QTimer::singleShot(1, this, [this, row] { ui->scrollArea->ensureWidgetVisible(row->replyWidget(), 50, 50); });
}

void VelaRunoOnlineQuestionAnswer::onQABtnClicked(bool checked)
{
    // The click has already toggled the button, so checked is the new state: checked silences, and
    // the text then offers the way back.
    if (checked) {
        VelaRunoMessageIoSendOnlyAction("silence_room_question");
        ui->pushButton->setText(tr("allow qa"));
    } else {
        VelaRunoMessageIoSendOnlyAction("recover_silence_room_question");
        ui->pushButton->setText(tr("silence qa"));
    }
}

void VelaRunoOnlineQuestionAnswer::setAllowQA(bool allow)
{
    // setChecked does not emit clicked, so mirroring the setting sends no room action.
    ui->pushButton->setChecked(!allow);
    ui->pushButton->setText(allow ? tr("silence qa") : tr("allow qa"));
}
