/*
 * Builds the panel-less video form and styles its stream button; widget_13 is the render widget.
 */
#include "Template1.h"

#include "ui_Template1.h"

Template1::Template1(QWidget* parent)
    : ITemplateBase(parent)
    , ui(new Ui::Template1)
{
    ui->setupUi(this);
    ui->streamButton_3->initButtonStyle();
}

Template1::~Template1()
{
    delete ui;
}

QWidget* Template1::renderWidget()
{
    return ui->widget_13;
}
