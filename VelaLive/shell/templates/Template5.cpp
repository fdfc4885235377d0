/*
 * Builds the form with mouse tracking and wires the document and panel, with resize posts on mode
 * changes.
 */
#include "Template5.h"

#include "ui_Template5.h"

Template5::Template5(QWidget* parent)
    : DocumentTemplateBase(parent)
    , ui(new Ui::Template5)
{
    ui->setupUi(this);
    setMouseTracking(true);
    initDocumentPanel(ui->documentWidget, ui->rightWidget, true);
}

Template5::~Template5()
{
    delete ui;
}
