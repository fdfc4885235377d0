/*
 * Backs the base user count dialog. The line edit starts at the room's stored base count and
 * accepts only whole numbers from 0 to 100000. OK stores the new count in the room info, sends it
 * on as a "room_base_user_count" message with the count under "baseCount", and asks the dialog to
 * close; Cancel only asks it to close.
 */
#include "COlineNumBase.h"

#include "ui_COlineNumBase.h"

#include "CRoomInfo.h"
#include "VelaRunoMessage.h"

#include <QRegularExpressionValidator>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Whole numbers from 0 to 100000. An integer validator would still let
// 100001 to 999999 through as unfinished input, and OK would send them.
const QString kBaseCountPattern = QStringLiteral("100000|\\d{1,5}");
}

COlineNumBase::COlineNumBase(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::COlineNumBase)
{
    ui->setupUi(this);
    ui->lineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(kBaseCountPattern), ui->lineEdit));
    ui->lineEdit->setText(QString::number(CRoomInfo::instance()->roomBaseUserCount()));
}

COlineNumBase::~COlineNumBase()
{
    delete ui;
}

void COlineNumBase::on_pushButton_sure_clicked()
{
    const QString text = ui->lineEdit->text();
    // An empty edit sends nothing and leaves the dialog open.
    if (text.isEmpty())
        return;
    const int count = text.toInt(nullptr, 10);
    CRoomInfo::instance()->setRoomBaseUserCount(count);
    const QJsonObject message{{QStringLiteral("action"), QStringLiteral("room_base_user_count")},
                              {QStringLiteral("value"), QJsonObject{{QStringLiteral("baseCount"), count}}}};
    VelaRunoIoMessageSendBin("room_base_user_count", message);
    emit closeAllWindow();
}

void COlineNumBase::on_pushButton_cancel_clicked()
{
    emit closeAllWindow();
}
