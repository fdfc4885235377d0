/*
 * Edits and sends a broadcast message. A LengthLimitHint checks the length on every edit and
 * writes its hint into label_4. The placeholder is cleared while the input has focus and comes
 * back when it loses focus empty. Confirming validates the text, sends it as a JSON
 * "broadcast_msg" message and asks the host to close; cancelling only asks to close.
 */
#include "CBoardCast.h"

#include "LengthLimitHint.h"
#include "VelaRunoMessage.h"
#include "ui_CBoardCast.h"

#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>

CBoardCast::CBoardCast(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CBoardCast)
{
    ui->setupUi(this);
    // The limit is kMaxLength, 100 characters, so the hint's text and the send check below agree.
    m_limitHint = new LengthLimitHint(ui->textEdit, ui->label_4, kMaxLength, 1);
    connect(ui->textEdit, &QTextEdit::textChanged, this, &CBoardCast::onTextEditTextChanged);
    ui->textEdit->installEventFilter(this);
}

CBoardCast::~CBoardCast()
{
    delete ui;
}

bool CBoardCast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->textEdit) {
        if (event->type() == QEvent::FocusIn)
            ui->textEdit->setPlaceholderText(QString());
        else if (event->type() == QEvent::FocusOut && ui->textEdit->toPlainText().isEmpty())
            ui->textEdit->setPlaceholderText(tr("input boardcast content"));
    }
    return QWidget::eventFilter(watched, event);
}

void CBoardCast::onTextEditTextChanged()
{
    m_limitHint->check(ui->textEdit->toPlainText().length(), tr("Maximum 100 characters"));
}

void CBoardCast::on_pushButton_sure_clicked()
{
    QString text = ui->textEdit->toPlainText();
    // Newlines are dropped before any check, so the sent content is a single line.
    text.remove(QLatin1Char('\n'));
    // A text made only of blanks is rejected the same way as an empty one. Example: "  \n "
    // becomes "   ", whose 3 blanks equal its length. The input is cleared and label_4 shows the
    // notice.
    if (text.isEmpty() || text.count(QLatin1Char(' ')) == text.length()) {
        ui->textEdit->clear();
        ui->label_4->setText(tr("boardcast not allow empty"));
        return;
    }
    // An over-long text is neither sent nor closes the dialog.
    if (text.length() > kMaxLength)
        return;
    // The message is {"action":"broadcast_msg","value":{"content":text}}.
    const QJsonObject message{{QStringLiteral("action"), QStringLiteral("broadcast_msg")},
                              {QStringLiteral("value"), QJsonObject{{QStringLiteral("content"), text}}}};
    VelaRunoIoMessageSendBin("broadcast_msg", message);
    emit closeAllWindow();
}

void CBoardCast::on_pushButton_cancel_clicked()
{
    emit closeAllWindow();
}
