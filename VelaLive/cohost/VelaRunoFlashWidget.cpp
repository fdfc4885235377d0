#include "VelaRunoFlashWidget.h"

#include "ui_VelaRunoFlashWidget.h"

namespace {

QString openButtonStyle(const char* normal, const char* hover, const char* disabled)
{
    return QStringLiteral("QPushButton{background:%1;color:white;font-size:12px;border-radius:1px;border:0px;}"
                          "QPushButton:hover{background:%2;}"
                          "QPushButton:disabled{background:%3;}")
        .arg(QLatin1String(normal), QLatin1String(hover), QLatin1String(disabled));
}

} // namespace

VelaRunoFlashWidget::VelaRunoFlashWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::VelaRunoFlashWidget)
{
    ui->setupUi(this);
}

VelaRunoFlashWidget::~VelaRunoFlashWidget()
{
    delete ui;
}

void VelaRunoFlashWidget::setOpenButtonState(bool open, bool enabled)
{
    ui->pushButton->setEnabled(enabled);
    if (open) {
        ui->pushButton->setText(QObject::tr("open"));
        ui->pushButton->setStyleSheet(openButtonStyle("#5FACEE", "#4398E1", "#82BEF1"));
    } else {
        ui->pushButton->setText(QObject::tr("closeLM"));
        ui->pushButton->setStyleSheet(openButtonStyle("#EF9F59", "#E68F43", "#F2B178"));
    }
}
