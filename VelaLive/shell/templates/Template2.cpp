/*
 * Builds its form and hands widget_9, centralWidget, widget_14, rightWidget and
 * bigScreenMiddleWidget to VideoTemplateBase, with no resize posts on mode changes.
 */
#include "Template2.h"

#include "ui_Template2.h"

Template2::Template2(QWidget* parent)
    : VideoTemplateBase(parent)
    , ui(new Ui::Template2)
{
    ui->setupUi(this);
    ui->streamButton_3->initButtonStyle();
    initSidePanels(ui->widget_9, ui->centralWidget, ui->widget_14, ui->rightWidget, ui->bigScreenMiddleWidget, false);
}

Template2::~Template2()
{
    delete ui;
}
