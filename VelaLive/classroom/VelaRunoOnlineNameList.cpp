/*
 * Drives the hover overlay of an online-user row. It has three tool buttons styled in code and a
 * status label, and the row decides which of them show. Presses are caught by an event filter on
 * each button and turned into clicked(), so the on_ slots that the form connects by name fire on
 * the press rather than on release. The gag button switches text and width by m_status. Once the
 * lock flag is set, kick and private chat stay hidden through any later showButtons call.
 * controlsLeft and resizeEvent both work from the layout, so the row can fit its name before the
 * buttons.
 */
#include "VelaRunoOnlineNameList.h"

#include "ui_VelaRunoOnlineNameList.h"

#include <QDebug>
#include <QEvent>
#include <QResizeEvent>

namespace {
// The No Gag state has the longer text and so the wider button; updateStatusView switches between
// the two widths.
const int kGagWidth = 44;
const int kNoGagWidth = 64;
// The form's row is 300 px wide and keeps its buttons 45 px from its right
// edge; the row shown is as wide as the list's viewport.
const int kFormRowWidth = 300;
const int kFormRightMargin = 45;

// hoverPressed: whether the pressed state shares the hover background. The gag button takes the
// hover colour on hover only.
QString buttonStyle(const char* background, const char* hover, bool hoverPressed)
{
    const QString states = hoverPressed ? QStringLiteral("QToolButton:hover, QToolButton:pressed")
                                        : QStringLiteral("QToolButton:hover");
    return QStringLiteral("QToolButton{color: white; font-size: 12px; background: %1; border: none; border-radius: 1px;}"
                          "%2{background: %3;}")
        .arg(QLatin1String(background), states, QLatin1String(hover));
}
}

VelaRunoOnlineNameList::VelaRunoOnlineNameList(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::VelaRunoOnlineNameList)
{
    ui->setupUi(this);
    ui->toolButton->setText(tr("Gag"));
    ui->toolButton->setStyleSheet(buttonStyle("#FF6E6E", "#FA5B5B", false));
    ui->toolButton_kill->setStyleSheet(buttonStyle("#EF9F59", "#E68F43", true));
    ui->toolButton_priMsg->setStyleSheet(buttonStyle("#5FACEE", "#4398E1", true));
    // Every press on these buttons passes through eventFilter below first.
    for (QToolButton* button : {ui->toolButton, ui->toolButton_kill, ui->toolButton_priMsg})
        button->installEventFilter(this);
}

VelaRunoOnlineNameList::~VelaRunoOnlineNameList()
{
    delete ui;
}

void VelaRunoOnlineNameList::setStatus(stuStatus status)
{
    m_status = status;
    updateStatusView();
}

void VelaRunoOnlineNameList::updateStatusView()
{
    // A gagged student shows the status text and the undo action. Any other status clears the
    // text, so hideButtons(true) then shows an empty label.
    if (m_status == STATUS_BLACK) {
        ui->label->setText(tr("Gaging"));
        ui->toolButton->setText(tr("No Gag"));
        ui->toolButton->setFixedWidth(kNoGagWidth);
    } else {
        ui->toolButton->setText(tr("Gag"));
        ui->toolButton->setFixedWidth(kGagWidth);
        ui->label->clear();
    }
}

void VelaRunoOnlineNameList::showButtons(int rowKind)
{
    // The status label hides whenever buttons show; hideButtons brings it back.
    ui->label->hide();
    // Kind 0 hides the whole overlay, so the visibility set on its children below only counts once
    // it shows again. Kinds other than 0, 1 and 2 leave the gag button as it was.
    if (rowKind == 0)
        hide();
    else if (rowKind == 1)
        ui->toolButton->hide();
    else if (rowKind == 2)
        ui->toolButton->show();
    // After lockButtons, kick and chat stay hidden whatever the kind.
    if (!m_locked) {
        ui->toolButton_kill->show();
        ui->toolButton_priMsg->show();
    }
}

void VelaRunoOnlineNameList::hideButtons(bool showStatusText)
{
    ui->toolButton->hide();
    ui->toolButton_kill->hide();
    ui->toolButton_priMsg->hide();
    ui->label->setVisible(showStatusText);
}

void VelaRunoOnlineNameList::lockButtons()
{
    m_locked = true;
    ui->toolButton_kill->hide();
    ui->toolButton_priMsg->hide();
}

void VelaRunoOnlineNameList::setKillEnabled(bool enabled)
{
    ui->toolButton_kill->setEnabled(enabled);
}

int VelaRunoOnlineNameList::controlsLeft()
{
    // The layout is activated first so that the x positions read below match the current size and
    // visibility.
    layout()->activate();
    int left = width();
    const QWidget* const controls[] = {ui->label, ui->toolButton, ui->toolButton_kill, ui->toolButton_priMsg};
    for (const QWidget* control : controls) {
        // isHidden rather than isVisible: the overlay itself may be hidden while the row measures
        // it.
        if (!control->isHidden())
            left = qMin(left, control->x());
    }
    return left;
}

void VelaRunoOnlineNameList::resizeEvent(QResizeEvent* event)
{
    // The buttons stay where the form's row has them; a narrower row gives
    // up the margin first, so that none runs past its edge.
    const int margin = qBound(0, kFormRightMargin - (kFormRowWidth - width()), kFormRightMargin);
    QMargins margins = layout()->contentsMargins();
    margins.setRight(margin);
    layout()->setContentsMargins(margins);
    QWidget::resizeEvent(event);
}

bool VelaRunoOnlineNameList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress
        && (watched == ui->toolButton || watched == ui->toolButton_kill || watched == ui->toolButton_priMsg)) {
        // The buttons act on the press. A kick may take this overlay away
        // while its question is open, so nothing here is touched after the emit.
        auto* button = static_cast<QToolButton*>(watched);
        if (button->isEnabled())
            emit button->clicked();
        // Returning true swallows the press, so the button never goes down or emits its own
        // clicked on release. The press of a disabled button is swallowed too.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void VelaRunoOnlineNameList::on_toolButton_clicked()
{
    // The signal asks for the opposite status, but m_status is not changed here. The view
    // refreshed below stays as it was until setStatus brings the new status back.
    if (m_status == STATUS_BLACK) {
        qDebug() << "STATUS_DEFAULT";
        emit sigStatusChange(STATUS_DEFAULT);
    } else {
        qDebug() << "STATUS_BLACK";
        emit sigStatusChange(STATUS_BLACK);
    }
    updateStatusView();
}

void VelaRunoOnlineNameList::on_toolButton_kill_clicked()
{
    // Only reports the press; the row decides what a kick does.
    emit sigKillBtnClicked();
}

void VelaRunoOnlineNameList::on_toolButton_priMsg_clicked()
{
    emit sigPriBtnClicked();
}
