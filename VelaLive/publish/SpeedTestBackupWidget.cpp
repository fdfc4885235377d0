/*
 * Two radio buttons choose between the master and the backup line. setMasterChecked checks one of
 * them from code, and a click on either button emits master_clicked: true for the first, false for
 * the second.
 */
#include "SpeedTestBackupWidget.h"

#include "SpeedTestLook.h"
#include "ui_SpeedTestBackupWidget.h"

SpeedTestBackupWidget::SpeedTestBackupWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::SpeedTestBackupWidget)
{
    ui->setupUi(this);
    setNodeChooserLook(this, {ui->radioButton, ui->radioButton_2});
}

SpeedTestBackupWidget::~SpeedTestBackupWidget()
{
    delete ui;
}

void SpeedTestBackupWidget::setMasterChecked(bool master)
{
    if (master)
        ui->radioButton->setChecked(true);
    else
        ui->radioButton_2->setChecked(true);
}

void SpeedTestBackupWidget::on_radioButton_clicked()
{
    emit master_clicked(true);
}

void SpeedTestBackupWidget::on_radioButton_2_clicked()
{
    emit master_clicked(false);
}
