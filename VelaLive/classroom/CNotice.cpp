/*
 * Runs the room announcement page: it shows the current notice, an editor to write or edit it, and
 * a delete button that appears on hover. Publishing and deleting go to the web server through
 * httpSyncRequest, and the JSON reply decides whether the action was done, refused or unanswered.
 * The room's echoes come back through setNotice and clearNotice. m_noticeState records the last
 * echo (1 shown, 2 cleared, 3 notice present at construction) so the Show event can reapply it.
 * m_hasNotice decides whether the publish button opens an empty editor or an edit of the shown
 * notice.
 */
#include "CNotice.h"

#include "CRoomInfo.h"
#include "KivMessageBox.h"
#include "LengthLimitHint.h"
#include "ServiceAddress.h"
#include "ui_CNotice.h"

#include <QDebug>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

namespace {
const int kRequestTimeout = 10;
// A published notice is sent escaped: its 100 characters are at most 600
// ("&quot;"). Anything longer did not come from this editor.
const int kMaxShownLength = 6 * CNotice::kMaxLength;

// The blue look is for publishing. The orange look marks editing and is also used by the delete
// button.
const char kPublishLook[] =
    "QPushButton{font-family:HiraginoSansGB-W3;font-size:12px;color:#FFFFFF;background:#5FACEE;"
    "border-radius:1px;border:0px;min-width:52px;min-height:22px;padding:0px 4px;}"
    "QPushButton:hover{background:#4398E1;}"
    "QPushButton:disabled{background:#82BEF1;}";
const char kEditLook[] =
    "QPushButton{font-family:HiraginoSansGB-W3;font-size:12px;color:#FFFFFF;background:#EF9F59;"
    "border-radius:1px;border:0px;min-width:52px;min-height:22px;padding:0px 4px;}"
    "QPushButton:hover{background:#E68F43;}"
    "QPushButton:disabled{background:#F2B178;}";
} // namespace

CNotice::CNotice(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Notice)
{
    ui->setupUi(this);
    m_limitHint = new LengthLimitHint(ui->textEdit, ui->label_4, kMaxLength, 1);
    // The form's background covers the whole page, below the tips too.
    setAttribute(Qt::WA_StyledBackground);

    m_deleteNoticeBtn = new QPushButton(ui->showNotice);
    m_deleteNoticeBtn->hide();
    m_deleteNoticeBtn->setText(tr("deleteNotice"));
    m_deleteNoticeBtn->setStyleSheet(QLatin1String(kEditLook));
    m_deleteNoticeBtn->setFixedSize(60, 22);
    // The delete button sits at the notice's bottom-right corner, 5 pixels above its bottom edge.
    m_deleteNoticeBtn->move(ui->showNotice->sizeHint().width() - m_deleteNoticeBtn->width(),
                            ui->showNotice->height() - m_deleteNoticeBtn->height() - 5);

    connect(ui->PublishNoticeBtn, &QPushButton::clicked, this, &CNotice::onPublishnoticeClicked);
    connect(ui->publishBtn, &QToolButton::clicked, this, &CNotice::onPublishBtnClicked);
    connect(ui->toolButton_cancel, &QToolButton::clicked, this, &CNotice::onCancelBtnClicked);
    connect(m_deleteNoticeBtn, &QPushButton::clicked, this, &CNotice::onDelNoticeBtnClicked);
    connect(ui->textEdit, &QTextEdit::textChanged, this, &CNotice::onTextEditTextChanged);
    ui->PublishNoticeBtn->setCheckable(true);

    // The editor is open only once opened: an echo of a notice published
    // elsewhere then shows the notice, not an empty editor.
    ui->writeNoticeWidget->hide();
    // State 3 is not handled by the Show event, so a notice found at construction keeps the page
    // as built here.
    const QString announcement = CRoomInfo::instance()->announcement();
    if (announcement.isEmpty()) {
        showNoNotice();
        setPublishButtonMode(true, true);
    } else {
        setNotice(announcement);
        setPublishButtonMode(false, true);
        m_hasNotice = true;
        m_noticeState = 3;
    }

    // The first filter drives the delete button on hover; the second reapplies the last echo when
    // the page is shown.
    ui->showNotice->installEventFilter(this);
    installEventFilter(this);
}

CNotice::~CNotice()
{
    delete ui;
}

QString CNotice::webServer()
{
    return readServiceAddress("VELALIVE_WEB_SERVER", QStringLiteral("Service/WebServer"),
                              QStringLiteral("http://127.0.0.1:18640"));
}

void CNotice::onHttpReply(bool, int, const QByteArray &, qint64)
{
}

void CNotice::showNoNotice()
{
    ui->NoticeWidget->hide();
    ui->noNoticeWidget->show();
}

void CNotice::showEditor()
{
    ui->noNoticeWidget->hide();
    ui->NoticeWidget->show();
    ui->writeNoticeWidget->show();
    ui->operateErrorLabel->hide();
    ui->showNotice->hide();
}

void CNotice::setPublishButtonMode(bool publishMode, bool enabled)
{
    ui->PublishNoticeBtn->setEnabled(enabled);
    if (publishMode) {
        ui->PublishNoticeBtn->setText(tr("publishNotice"));
        ui->PublishNoticeBtn->setStyleSheet(QLatin1String(kPublishLook));
    } else {
        ui->PublishNoticeBtn->setText(tr("editNotice"));
        ui->PublishNoticeBtn->setStyleSheet(QLatin1String(kEditLook));
    }
}

// For example, a"b becomes a&quot;b: one character grows to six, the reason for kMaxShownLength.
void CNotice::escapeHtml(QString &text)
{
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

void CNotice::showNoticeArea()
{
    ui->noNoticeWidget->hide();
    ui->NoticeWidget->show();
    ui->operateErrorLabel->hide();
}

void CNotice::finishShowNotice()
{
    setPublishButtonMode(false, true);
    ui->PublishNoticeBtn->show();
    m_noticeState = 1;
}

void CNotice::setNotice(QString text)
{
    showNoticeArea();
    // An echo arrives already escaped, for example "a&lt;b". Since '&' is left alone, escaping
    // again keeps it as is, and setHtml displays "a<b".
    text = LengthLimitHint::cut(text, kMaxShownLength, "announcement");
    text.remove(QLatin1Char('\n'));
    escapeHtml(text);
    ui->showNotice->setHtml(text);
    // Hiding first and showing only while the editor is closed keeps an echo from overwriting what
    // is being typed.
    ui->showNotice->hide();
    // Hidden also while the page itself is hidden.
    if (!ui->writeNoticeWidget->isVisible()) {
        ui->showNotice->show();
        ui->textEdit->setHtml(text);
        ui->operateErrorLabel->show();
    }
    finishShowNotice();
}

void CNotice::clearNotice()
{
    // While the editor is open, only the shown copy is cleared. The typed text and m_noticeState
    // stay as they were.
    if (ui->writeNoticeWidget->isVisible()) {
        ui->showNotice->clear();
        return;
    }
    showNoNotice();
    ui->textEdit->clear();
    ui->showNotice->clear();
    m_hasNotice = false;
    setPublishButtonMode(true, true);
    ui->PublishNoticeBtn->show();
    m_noticeState = 2;
}

void CNotice::onPublishnoticeClicked()
{
    // Without a notice the button opens an empty editor. With one, it opens the editor on the
    // shown notice's plain text.
    if (!m_hasNotice) {
        ui->PublishNoticeBtn->hide();
        showEditor();
        m_hasNotice = true;
        return;
    }
    ui->NoticeWidget->show();
    ui->PublishNoticeBtn->hide();
    setPublishButtonMode(false, true);
    ui->showNotice->hide();
    ui->operateErrorLabel->hide();
    ui->writeNoticeWidget->show();
    ui->noNoticeWidget->hide();
    ui->textEdit->setPlainText(ui->showNotice->toPlainText());
}

void CNotice::onCancelBtnClicked()
{
    ui->noNoticeWidget->hide();
    // Cancel returns to the notice if one is shown, otherwise to the empty page.
    if (!ui->showNotice->toPlainText().isEmpty()) {
        ui->showNotice->show();
    } else {
        ui->showNotice->hide();
        showNoNotice();
        setPublishButtonMode(true, true);
    }
    ui->PublishNoticeBtn->show();
    ui->writeNoticeWidget->hide();
    ui->textEdit->clear();
}

CNotice::Outcome CNotice::request(const QString &url, QString &message)
{
    QByteArray body;
    // A failed request and an unparsable reply both count as NoAnswer. Only an object with
    // "success" true is Done. Anything else is Refused with its "msg": {"success":false,"msg":"x"}
    // gives "x", and "[]" gives an empty message.
    if (!httpSyncRequest(url, body, kRequestTimeout))
        return Outcome::NoAnswer;
    QJsonParseError error;
    const QJsonDocument reply = QJsonDocument::fromJson(body, &error);
    // Only an answer the server clearly gave counts; anything else may not
    // have been acted on.
    if (error.error != QJsonParseError::NoError)
        return Outcome::NoAnswer;
    const QJsonObject object = reply.object();
    qDebug() << object;
    if (reply.isObject() && object.value(QStringLiteral("success")).toBool())
        return Outcome::Done;
    message = object.value(QStringLiteral("msg")).toString();
    return Outcome::Refused;
}

void CNotice::onPublishBtnClicked()
{
    // The button stays disabled while the request runs and is re-enabled on every return path.
    ui->publishBtn->setEnabled(false);
    QString text = ui->textEdit->toPlainText();
    if (text.isEmpty()) {
        ui->textEdit->clear();
        ui->publishBtn->setEnabled(true);
        ui->label_4->setText(tr("Announcemen not allow empty"));
        return;
    }
    // Line breaks count here; the length watch already shows the hint.
    if (text.length() > kMaxLength) {
        ui->publishBtn->setEnabled(true);
        return;
    }
    // The text is stripped and escaped before being percent-encoded into the query, so a"b is sent
    // as the encoded form of a&quot;b.
    text.remove(QLatin1Char('\n'));
    escapeHtml(text);

    const CRoomInfo *room = CRoomInfo::instance();
    const QString url =
        webServer()
        + QStringLiteral("/api/room/announcement/release?roomid=%1&userid=%2&announcement=%3&sessionid=%4&client=1")
              .arg(percentEncoded(room->roomId()), percentEncoded(room->userId()), percentEncoded(text),
                   percentEncoded(room->sessionId()));
    QString message;
    const Outcome outcome = request(url, message);
    ui->publishBtn->setEnabled(true);
    if (outcome == Outcome::Refused) {
        ui->label_4->setText(message);
        return;
    }
    if (outcome == Outcome::NoAnswer) {
        ui->label_4->setText(tr("time out"));
        return;
    }
    // Once the server accepts, the escaped text is shown at once, without waiting for the room's
    // echo.
    ui->noNoticeWidget->hide();
    ui->showNotice->show();
    ui->operateErrorLabel->show();
    ui->writeNoticeWidget->hide();
    ui->showNotice->setHtml(text);
    setPublishButtonMode(false, true);
    ui->PublishNoticeBtn->show();
}

void CNotice::onDelNoticeBtnClicked()
{
    // Both buttons stay disabled while the confirmation is open.
    setPublishButtonMode(false, false);
    if (KivMessageBox::question(tr("are you want to delete notice"), nullptr, QString()) != KivMessageBox::Ok) {
        setPublishButtonMode(false, true);
        return;
    }
    const CRoomInfo *room = CRoomInfo::instance();
    const QString url = webServer()
                        + QStringLiteral("/api/room/announcement/remove?roomid=%1&userid=%2&sessionid=%3&client=1")
                              .arg(percentEncoded(room->roomId()), percentEncoded(room->userId()),
                                   percentEncoded(room->sessionId()));
    QString message;
    const Outcome outcome = request(url, message);
    if (outcome != Outcome::Done) {
        ui->operateErrorLabel->setText(outcome == Outcome::Refused ? message : tr("time out"));
        setPublishButtonMode(false, true);
        return;
    }
    // The texts stay until the room's "remove" echo clears them.
    setPublishButtonMode(true, true);
    showNoNotice();
}

void CNotice::onTextEditTextChanged()
{
    m_limitHint->check(ui->textEdit->toPlainText().length(), tr("Maximum 100 characters"));
}

bool CNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->showNotice) {
        // Returning true consumes the hover events; the highlight and the delete button follow the
        // pointer over the notice.
        if (event->type() == QEvent::Enter) {
            m_deleteNoticeBtn->show();
            ui->showNotice->setStyleSheet(QStringLiteral(
                "QWidget{background:#e9efff;border:1px solid #dddddd;border-radius:4px;border:0px;}"));
            return true;
        }
        if (event->type() == QEvent::Leave) {
            m_deleteNoticeBtn->hide();
            ui->showNotice->setStyleSheet(QStringLiteral(
                "QWidget{background:#f0f4ff;border:1px solid #dddddd;border-radius:4px;border:0px;}"));
            return true;
        }
    } else if (watched == this && event->type() == QEvent::Show) {
        // The page may have missed how the last echo meant it to look.
        if (m_noticeState == 1) {
            showNoticeArea();
            ui->showNotice->hide();
            if (!ui->writeNoticeWidget->isVisible()) {
                ui->showNotice->show();
                ui->operateErrorLabel->show();
            }
            finishShowNotice();
        } else if (m_noticeState == 2) {
            clearNotice();
        }
    }
    return QWidget::eventFilter(watched, event);
}
