/*
 * Builds the form, drops the questions-and-answers tab and wires the document and panel without
 * resize posts.
 */
#include "Template4.h"

#include "ui_Template4.h"

Template4::Template4(QWidget* parent)
    : DocumentTemplateBase(parent)
    , ui(new Ui::Template4)
{
    ui->setupUi(this);
    ui->rightWidget->removeQATab();
    initDocumentPanel(ui->documentWidget, ui->rightWidget, false);
}

Template4::~Template4()
{
    delete ui;
}
