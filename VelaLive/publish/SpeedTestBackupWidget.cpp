#include "SpeedTestBackupWidget.h"

#include "ui_SpeedTestBackupWidget.h"

SpeedTestBackupWidget::SpeedTestBackupWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::SpeedTestBackupWidget)
{
    ui->setupUi(this);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    ui->radioButton->setFocusPolicy(Qt::NoFocus);
    ui->radioButton_2->setFocusPolicy(Qt::NoFocus);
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
