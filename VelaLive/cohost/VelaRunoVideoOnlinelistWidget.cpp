/*
 * Shows one row of a people list: the name, a role icon and one tool button. By default the button
 * accepts a viewer's request and then hangs it up; in volume mode it toggles that person's sound.
 * The button stays hidden until the pointer enters the row and never shows on the viewer's own
 * row. Its clicks go out as signals for the owning panel.
 */
#include "VelaRunoVideoOnlinelistWidget.h"

#include "CRoomInfo.h"
#include "ui_VelaRunoVideoOnlinelistWidget.h"

#include <QDebug>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>

VelaRunoVideoOnlinelistWidget::VelaRunoVideoOnlinelistWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::VelaRunoVideoOnlinelistWidget)
{
    ui->setupUi(this);
    // Names come from the room; never read them as markup.
    ui->label_name->setTextFormat(Qt::PlainText);
    // Shown only while the pointer is over the row, or always in volume mode.
    ui->toolButton_accept_2->hide();
    const bool connected = bool(
        connect(ui->toolButton_accept_2, &QToolButton::clicked, this, &VelaRunoVideoOnlinelistWidget::slotAccept));
    qDebug() << "VelaRunoVideoOnlinelistWidget slot is" << connected;
}

VelaRunoVideoOnlinelistWidget::~VelaRunoVideoOnlinelistWidget()
{
    delete ui;
}

void VelaRunoVideoOnlinelistWidget::setUserId(const QString &id)
{
    userId = id;
    // The local viewer's own row never offers the button, because enterEvent checks ownRow.
    if (id == CRoomInfo::instance()->viewerId()) {
        ownRow = true;
        ui->toolButton_accept_2->hide();
    }
}

QString VelaRunoVideoOnlinelistWidget::roleIcon(const QString &role)
{
    // Matching is exact and case-sensitive, with "Assistant" capitalised; any other role, empty
    // included, gets the student icon.
    if (role == QLatin1String("teacher"))
        return QStringLiteral(":/res/Resources/ico/chatTeacher.png");
    if (role == QLatin1String("host"))
        return QStringLiteral(":/res/Resources/ico/chatAdmin.png");
    if (role == QLatin1String("Assistant"))
        return QStringLiteral(":/res/Resources/ico/chatAss.png");
    return QStringLiteral(":/res/Resources/ico/chatStudent.png");
}

void VelaRunoVideoOnlinelistWidget::setNameAndRole(const QString &name, const QString &role)
{
    // A name wider than the label's preferred width is cut at the right end with an ellipsis.
    const int width = ui->label_name->sizeHint().width();
    ui->label_name->setText(fontMetrics().elidedText(name, Qt::ElideRight, width));

    const QPixmap picture(roleIcon(role));
    QIcon icon;
    // The same picture in every mode keeps the icon from changing when the label is disabled,
    // active or selected.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        icon.addPixmap(picture, mode);
    ui->label->setIcon(icon);
}

void VelaRunoVideoOnlinelistWidget::setVolumeMode(bool on)
{
    // Only switches the mode on; false leaves the row unchanged.
    if (!on)
        return;
    volumeMode = true;
    QToolButton *button = ui->toolButton_accept_2;
    button->show();
    // Checkable, so each click flips the image between volume and volume-disabled.
    button->setCheckable(true);
    button->setText(QString());
    button->setFixedSize(16, 16);
    button->setStyleSheet(QStringLiteral(
        "QToolButton{background:transparent; border-image: url(:/newMac/Resources/newMac/volume.png);width:16px; "
        "height:16px;} QToolButton:checked{background:transparent; border-image: "
        "url(:/newMac/Resources/newMac/volume_Disable.png)}"));
}

void VelaRunoVideoOnlinelistWidget::setAcceptDisabled(bool disabled)
{
    ui->toolButton_accept_2->setEnabled(!disabled);
}

void VelaRunoVideoOnlinelistWidget::setTimeText(const QString &text)
{
    ui->label_time->setText(text);
}

void VelaRunoVideoOnlinelistWidget::slotAccept()
{
    QToolButton *button = ui->toolButton_accept_2;
    qDebug() << "slotAccept acceptBtn enable is" << button->isEnabled() << userName << userId;
    // In volume mode the first click sets accepted and emits false, the second emits true, and so
    // on.
    accepted = !accepted;
    if (volumeMode) {
        emit sigAudioChange(!accepted, userId);
        return;
    }
    // The owner may delete this row from inside these signals (later, by
    // deleteLater); the button changes below still run on a live row.
    emit sigHideOtherAcceptButton(accepted, userId);
    // The hide-others signal goes first, so the panel records the accepted id before it handles
    // the stream.
    emit sigHandlePushStream(userId, userName, requestType, accepted);
    if (accepted) {
        button->setStyleSheet(QStringLiteral(
            "QToolButton{background:#fc5753;border-radius:1px;width:44px;height:33px;color:#ffffff; }"));
        button->setText(QObject::tr("hang up"));
    } else {
        button->setStyleSheet(
            QStringLiteral("background:#60e375;border-radius:1px;width:44px;height:33px; color:#ffffff; "));
        button->setText(QObject::tr("through"));
        // After a hang-up the button goes back to its green text and hides until the pointer
        // returns.
        button->hide();
    }
}

bool VelaRunoVideoOnlinelistWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Only logs presses; the event is always passed on.
    if (watched == ui->toolButton_accept_2 && event->type() == QEvent::MouseButtonPress)
        qDebug() << "VelaRunoVideoOnlinelistWidget press" << event->type();
    return QObject::eventFilter(watched, event);
}

void VelaRunoVideoOnlinelistWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    // Own rows show only the hover colour.
    if (!ownRow)
        ui->toolButton_accept_2->show();
    setStyleSheet(QStringLiteral("QWidget{background:#f0f4ff;}"));
}

void VelaRunoVideoOnlinelistWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // In volume mode the button stays visible after the pointer leaves.
    if (!volumeMode)
        ui->toolButton_accept_2->hide();
    setStyleSheet(QStringLiteral("QWidget{background:#f5f8ff;}"));
}
