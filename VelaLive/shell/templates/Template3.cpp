/*
 * Like Template2, but it first removes the questions-and-answers tab, then places the right
 * collapse button, which exists only once initSidePanels has made it.
 */
#include "Template3.h"

#include "ui_Template3.h"

Template3::Template3(QWidget* parent)
    : VideoTemplateBase(parent)
    , ui(new Ui::Template3)
{
    ui->setupUi(this);
    ui->streamButton_3->initButtonStyle();
    ui->rightWidget->removeQATab();
    initSidePanels(ui->widget_9, ui->centralWidget, ui->widget_14, ui->rightWidget, ui->bigScreenMiddleWidget, false);
    placeRightCollapseButton(ui->bigScreenMiddleWidget->width());
}

Template3::~Template3()
{
    delete ui;
}
