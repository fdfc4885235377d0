/*
 * Builds the first cell of one node row. It holds a radio button that shows the node's
 * description, and it stores the node's key and its table row. A click keeps the button checked
 * and emits sigHideOther with the key and row, so the owning table can uncheck and recolour the
 * other rows. setRowBackground and setTextStyle each choose one of two style sheets: one for 0,
 * the other for any other value.
 */
#include "speedTestResultWidget.h"

#include "SpeedTestLook.h"
#include "ui_speedTestResultWidget.h"

#include <QDebug>

speedTestResultWidget::speedTestResultWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::speedTestResultWidget)
{
    ui->setupUi(this);
    // The widget gets the chooser's white background, and its single radio never takes focus.
    setNodeChooserLook(this, {ui->radioButton});
    // Each radio sits alone in its row: the table unchecks the others itself.
    ui->radioButton->setAutoExclusive(false);
}

speedTestResultWidget::~speedTestResultWidget()
{
    delete ui;
}

void speedTestResultWidget::setNodeInfo(const QString& desc, const QString& key)
{
    ui->radioButton->setText(desc);
    nodeKey = key;
}

void speedTestResultWidget::setChecked(bool checked)
{
    ui->radioButton->setChecked(checked);
}

bool speedTestResultWidget::isChecked() const
{
    return ui->radioButton->isChecked();
}

void speedTestResultWidget::setRow(int row)
{
    rowIndex = row;
}

void speedTestResultWidget::setRowBackground(int kind)
{
    setStyleSheet(kind == 0 ? QStringLiteral("background-color: rgba(230, 245, 250,0);")
                            : QStringLiteral("background-color: rgba(251, 251, 251,0);"));
}

void speedTestResultWidget::setTextStyle(int kind)
{
    ui->radioButton->setStyleSheet(kind == 0
                                       ? QStringLiteral("color:rgb(255, 102, 51);background-color: rgba(230, 245, 250,0);")
                                       : QStringLiteral("color:rgb(51, 51, 51);background-color: rgba(251, 251, 251,0);"));
}

void speedTestResultWidget::on_radioButton_clicked()
{
    // Checked again because the table also calls this handler directly. Also, a non-exclusive
    // radio that was already checked turns itself off on a second click.
    ui->radioButton->setChecked(true);
    qDebug() << "radio: " << ui->radioButton->text() << ui->radioButton->isChecked() << nodeKey;
    // Carries the row as well as the key, so the table can find this row's cell items without
    // searching.
    emit sigHideOther(nodeKey, rowIndex);
}
