/*
 * Builds one question row: a header, the question text split into lines, the answers under it and
 * a reply editor that sends answers to the room. Hover drives the action buttons through
 * refreshHover, which enter events and every mouse move call, and m_hoverAllowed turns this off
 * while the reply editor is open. Once a question is published or gets a public answer,
 * m_published stays set. From then on the publish button shows as a marked label, and only reply
 * and private chat follow the hover. The question text is laid out again whenever its box's
 * measured width changes.
 */
#include "VelaRunoOnlineQuestionWidget.h"

#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "LengthLimitHint.h"
#include "TextSplitting.h"
#include "VelaRunoMessage.h"
#include "VelaRunoOnlineAnswerWidget.h"
#include "ui_VelaRunoOnlineQuestionWidget.h"

#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QStyleOption>
#include <QTextDocument>
#include <QTimer>

namespace {
// Set on the publish button once the question counts as published; it stays from then on.
const char kPublishedLook[] =
    "QPushButton{background:#aad2f7;border:1px solid #9fcbf5;opacity:0.69;font-family:MicrosoftYaHei;"
    "font-size:12px;color:#ffffff;text-align:center;width:46px;height:18px;line-height:12px;}";
// Row backgrounds: refreshHover sets the hover look and leaveEvent restores the rest look.
const char kHoverLook[] = "QWidget{background:#f0f4ff;}";
const char kRestLook[] = "QWidget{background:#f5f8ff;}";
// The asker's name, with its colon, within the label's own maximum width.
const int kNameWidth = 150;
// Room each side of the question's lines inside its text box.
const int kQuestionMargin = 3;

// A viewer's text as the row shows it: within the length the reply editor
// allows, and a mark when there was more. Anyone can send any length; laid
// out whole it would hold the panel for seconds.
QString shownText(const QString &text, int maxLength, const char *what)
{
    return LengthLimitHint::cut(text, maxLength, what);
}

// Style sheets are set on every mouse move; an unchanged one is left alone
// so that the row is not polished again for nothing.
void setLook(QWidget *widget, const char *look)
{
    const QString sheet = QLatin1String(look);
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}
} // namespace

// Starts unticked, so the first editor in the process opens as a public reply.
bool VelaRunoOnlineQuestionWidget::s_lastPrivate = false;

VelaRunoOnlineQuestionWidget::VelaRunoOnlineQuestionWidget(int index, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::VelaRunoOnlineQuestionWidget)
    , m_index(index)
{
    ui->setupUi(this);
    // The question's lines are measured in the font its style sheet gives.
    ensurePolished();
    // The reply area, the answers and the limit text start hidden; replyClicked shows the reply
    // area and addAnswer shows the answers.
    ui->widget_reply->hide();
    ui->widget_answer->hide();
    ui->label->hide();
    ui->textEdit_question->installEventFilter(this);
    // The box takes the width the list leaves the row (less when the list
    // shows its scroll bar); the lines are split to fit it, with a margin
    // each side, so that none wraps once more.
    ui->textEdit_question->setLineWrapMode(QTextEdit::WidgetWidth);
    ui->textEdit_question->document()->setDocumentMargin(kQuestionMargin);
    // Filtering its own events lets eventFilter see mouse moves, and setMouseTracking below makes
    // them arrive without a button held.
    installEventFilter(this);
    // The application style sheet knows the limit text by this name.
    ui->label->setObjectName(QStringLiteral("maxwords"));
    // The hint gets the reply editor, the limit label and kMaxLength; on_textEdit_textChanged asks
    // it about each change.
    m_limitHint = new LengthLimitHint(ui->textEdit, ui->label, kMaxLength, 9);
    // Connected by hand, since replyClicked has no on_ name for the form to match.
    connect(ui->pushButton, &QPushButton::clicked, this, &VelaRunoOnlineQuestionWidget::replyClicked);
    setMouseTracking(true);
    // Every row hears every publish notice; slotQuestionAlreadyPublish keeps only the ones for its
    // own id.
    GEosSubscribe("notifyQuestionAlreadyPublish", this, SLOT(slotQuestionAlreadyPublish(const QVariantList &)));
}

VelaRunoOnlineQuestionWidget::~VelaRunoOnlineQuestionWidget()
{
    delete ui;
}

QWidget *VelaRunoOnlineQuestionWidget::replyWidget() const
{
    return ui->widget_reply;
}

void VelaRunoOnlineQuestionWidget::setQuestion(const QString &questionId, const QString &userId,
                                               const QString &userName, const QString &content)
{
    // The actions stay hidden until the first hover.
    ui->pushButton->hide();
    ui->pushButton_notice->hide();
    ui->pushButton_pri->hide();
    m_questionId = questionId;
    m_userId = userId;
    m_userName = userName;

    // m_index is fixed at construction, so the page's third question reads Q3.
    ui->questionIndex->setText(tr("Q") + QString::number(m_index) + QLatin1Char('.'));
    // The name is the viewer's own: text, never markup.
    ui->teacherName->setTextFormat(Qt::PlainText);
    // Elided in the label's own font to the room the header leaves it.
    ui->teacherName->ensurePolished();
    // The name is cut first, then elided together with its colon to kNameWidth pixels, so a long
    // name ends in an ellipsis and loses its colon.
    const QString shownName = shownText(userName, kMaxNameLength, "asker's name");
    ui->teacherName->setText(
        ui->teacherName->fontMetrics().elidedText(shownName + QLatin1Char(':'), Qt::ElideRight, kNameWidth));
    // Converted from plain text so that markup in the name is shown, not read as rich text.
    ui->teacherName->setToolTip(Qt::convertFromPlainText(shownName));

    // Kept so that a width change can lay the text out again.
    m_shownContent = shownText(content, kMaxLength, "question");
    layOutQuestion();
}

void VelaRunoOnlineQuestionWidget::layOutQuestion()
{
    // Both width arguments are the same measured line width.
    const QStringList lines = splitTextAtWords(m_shownContent, ui->textEdit_question->font(), m_lineWidth, m_lineWidth);
    ui->textEdit_question->clear();
    // 21 px per line plus 5, at least 28. One line gives 26, raised to 28; three lines give 68.
    ui->textEdit_question->setFixedHeight(qMax(28, 21 * lines.size() + 5));
    // Each line is a copy, because escapeHtml changes its argument in place; each goes in as its
    // own block.
    for (QString line : lines) {
        escapeHtml(line);
        ui->textEdit_question->append(QStringLiteral("<div style= \" margin-top:5px;; \">") + line
                                      + QStringLiteral("</div>"));
    }
}

void VelaRunoOnlineQuestionWidget::escapeHtml(QString &text)
{
    if (text.isEmpty())
        return;
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

void VelaRunoOnlineQuestionWidget::addAnswer(const QString &questionId, const QString &userId,
                                             const QString &userName, const QString &content, int isPrivate)
{
    // Built without a parent; the layout below takes it in.
    auto *answer = new VelaRunoOnlineAnswerWidget();
    answer->setAnswer(questionId, userId, shownText(userName, kMaxNameLength, "answerer's name"),
                      shownText(content, kMaxLength, "answer"), isPrivate);
    // Indices count from 0 in arrival order.
    answer->setIndex(m_answers.size());
    m_answers.append(answer);
    ui->verticalLayout->addWidget(answer, 0, Qt::AlignTop);
    // The answers area shows from the first answer on.
    ui->widget_answer->show();
    // A public answer makes the question public.
    if (isPrivate == 0)
        setAlreadyPublishBtn(false);
}

void VelaRunoOnlineQuestionWidget::refreshHover()
{
    // While the editor is open, hovering only hides the actions and leaves the background as it
    // is.
    if (m_hoverAllowed) {
        showActionButtons(true);
        setLook(this, kHoverLook);
    } else {
        showActionButtons(false);
    }
}

void VelaRunoOnlineQuestionWidget::refreshHoverLater()
{
    // 400 ms after the editor closes, the actions come back only if the pointer is still over the
    // row. The timer belongs to the row, so it does not fire once the row is gone.
    QTimer::singleShot(400, this, [this] {
        if (rect().contains(mapFromGlobal(QCursor::pos())))
            refreshHover();
    });
}

void VelaRunoOnlineQuestionWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    refreshHover();
}

void VelaRunoOnlineQuestionWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // While the editor is open, leaving keeps the row's look and buttons as they are.
    if (m_hoverAllowed) {
        showActionButtons(false);
        setLook(this, kRestLook);
    }
}

bool VelaRunoOnlineQuestionWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Moves recheck the hover, so the actions return as soon as the pointer moves after the editor
    // closes.
    if (watched == this && event->type() == QEvent::MouseMove)
        refreshHover();
    if (watched == ui->textEdit_question && event->type() == QEvent::Resize) {
        // A box 250 px wide gives 244 px lines, equal to kQuestionLineWidth, so nothing is laid
        // out again. A box 6 px wide or narrower is skipped.
        const int lineWidth = ui->textEdit_question->width() - 2 * kQuestionMargin;
        if (lineWidth > 0 && lineWidth != m_lineWidth) {
            m_lineWidth = lineWidth;
            layOutQuestion();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VelaRunoOnlineQuestionWidget::showActionButtons(bool show)
{
    // A published row always shows its marked publish button; the hover toggles only reply and
    // private chat.
    if (m_published) {
        setAlreadyPublishBtn(show);
        return;
    }
    ui->pushButton->setVisible(show);
    ui->pushButton_notice->setVisible(show);
    ui->pushButton_pri->setVisible(show);
}

void VelaRunoOnlineQuestionWidget::setAlreadyPublishBtn(bool isShow)
{
    // Each call restyles and shows the publish button; isShow only concerns the other two buttons.
    ui->pushButton_notice->setStyleSheet(QLatin1String(kPublishedLook));
    ui->pushButton_notice->setText(tr("already publish"));
    ui->horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    ui->pushButton_notice->show();
    ui->pushButton->setVisible(isShow);
    ui->pushButton_pri->setVisible(isShow);
    // Never set back to false, so a published row stays published.
    m_published = true;
}

void VelaRunoOnlineQuestionWidget::replyClicked()
{
    // A published row keeps its marked button in view while replying.
    if (!m_published)
        ui->pushButton_notice->hide();
    ui->pushButton->hide();
    ui->pushButton_pri->hide();
    ui->textEdit->setFocus();
    ui->textEdit->clearFocus();
    // Checked after the buttons are hidden, so after the warning they stay hidden until the next
    // hover refresh.
    if (!CRoomInfo::instance()->publishing()) {
        KivMessageBox::warning(tr("The current live is over, can not answer the question"), nullptr);
        return;
    }
    // Hover stays off from here until a send or a cancel turns it back on.
    m_hoverAllowed = false;
    // Each opening starts from the privacy of the last answer sent from any row.
    ui->checkBox->setChecked(s_lastPrivate);
    if (ui->widget_reply->isHidden()) {
        ui->widget_reply->show();
        // The page scrolls the opened area into view.
        emit sigShowBottomWidget(m_questionId);
    } else {
        ui->widget_reply->hide();
        ui->label->hide();
        ui->textEdit->setPlainText(QString());
        ui->pushButton->setText(tr("回复"));
    }
    // With the hover off, this hides the actions.
    refreshHover();
}

void VelaRunoOnlineQuestionWidget::on_pushButton_pri_clicked()
{
    GEosNotify("linkPriUser", QVariantList{m_userId, m_userName, m_userId, m_userName});
}

void VelaRunoOnlineQuestionWidget::on_pushButton_notice_clicked()
{
    const QJsonObject message{{QStringLiteral("action"), QStringLiteral("publish_question")},
                              {QStringLiteral("value"), QJsonObject{{QStringLiteral("questionId"), m_questionId}}}};
    // The row marks itself at once. A later notice for the same id calls the same method again and
    // changes nothing.
    VelaRunoIoMessageSendBin("publish_question", message);
    setAlreadyPublishBtn(true);
}

void VelaRunoOnlineQuestionWidget::on_toolButton_clicked()
{
    const CRoomInfo *room = CRoomInfo::instance();
    // If the live has ended, the editor closes and hover comes back, but the typed text stays.
    if (!room->publishing()) {
        ui->widget_reply->hide();
        m_hoverAllowed = true;
        KivMessageBox::warning(tr("The current live is over, can not answer the question"), nullptr);
        return;
    }
    QString text = ui->textEdit->toPlainText().trimmed();
    if (text.isEmpty()) {
        ui->textEdit->clear();
        qDebug() << "answer null";
        return;
    }
    // The limit text already shows.
    if (text.length() > kMaxLength)
        return;
    if (m_questionId.isEmpty()) {
        qDebug() << "questionId null";
        return;
    }
    // Hover comes back before the send; the delayed refresh shows the actions once the closed
    // editor has changed the layout.
    m_hoverAllowed = true;
    const bool isPrivate = ui->checkBox->isChecked();
    // A public answer marks the question published here, without waiting for addAnswer.
    if (!isPrivate)
        setAlreadyPublishBtn(false);
    refreshHoverLater();
    // Line breaks become spaces, so a pasted two-line answer goes out as one line.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Saved only when an answer is sent; a cancel keeps the earlier choice.
    s_lastPrivate = isPrivate;

    const QJsonObject value{{QStringLiteral("questionId"), m_questionId},
                            {QStringLiteral("content"), text},
                            {QStringLiteral("userId"), room->viewerId()},
                            {QStringLiteral("userName"), room->userName()},
                            {QStringLiteral("isPrivate"), isPrivate ? 1 : 0},
                            {QStringLiteral("questionUserId"), m_userId}};
    const QJsonObject message{{QStringLiteral("action"), QStringLiteral("answer")}, {QStringLiteral("value"), value}};
    VelaRunoIoMessageSendBin("answer", message);

    // The answer is not added here; this row shows it only once addAnswer is called for it.
    ui->textEdit->clear();
    ui->widget_reply->hide();
    ui->pushButton->setText(tr("Reply"));
}

void VelaRunoOnlineQuestionWidget::on_textEdit_textChanged()
{
    QString text = ui->textEdit->toPlainText();
    // Enter at the end of the text sends it.
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
        ui->textEdit->setPlainText(text);
        on_toolButton_clicked();
        return;
    }
    // The label shows whenever check returns false.
    ui->label->setVisible(!m_limitHint->check(text.length(), tr("Maximum 300 characters")));
}

void VelaRunoOnlineQuestionWidget::on_toolButton_cancel_clicked()
{
    m_hoverAllowed = true;
    ui->widget_reply->hide();
    ui->pushButton->setText(tr("回复"));
    ui->label->clear();
    ui->label->hide();
    ui->textEdit->setPlainText(QString());
    // As after a send, the actions come back only if the pointer is still over the row after 400
    // ms.
    refreshHoverLater();
}

void VelaRunoOnlineQuestionWidget::slotQuestionAlreadyPublish(const QVariantList &value)
{
    // Only the first value is read, as a question id; an empty list is ignored.
    if (!value.isEmpty() && value.first().toString() == m_questionId)
        setAlreadyPublishBtn(true);
}

void VelaRunoOnlineQuestionWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // PE_Widget lets a style sheet background paint on this plain QWidget subclass.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setPen(QPen(QColor(QStringLiteral("#cdeaff")), 1, Qt::DashLine));
    painter.setBrush(Qt::transparent);
    // A dashed separator along the bottom pixel row, 10 px in from each side.
    painter.drawLine(10, height() - 1, width() - 10, height() - 1);
}
