#include "Template4.h"

#include "ui_Template4.h"

Template4::Template4(QWidget* parent)
    : ITemplateBase(parent)
    , ui(new Ui::Template4)
{
    ui->setupUi(this);
    ui->rightWidget->removeQATab();
    connect(ui->documentWidget, &CDocumentWidget::visibleWidgetRight, this, &Template4::onVisibleWidgetRight,
            Qt::DirectConnection);
    ui->rightWidget->installEventFilter(this);
}

Template4::~Template4()
{
    delete ui;
}

QWidget* Template4::renderWidget()
{
    return ui->documentWidget->previewWidget();
}

QWidget* Template4::documentWidget()
{
    return ui->documentWidget;
}

void Template4::setFullMode(bool full)
{
    ui->documentWidget->setVisible(full);
    ui->documentWidget->setCollapseButtonsVisible(full);
    // In the mini client the right-hand panel is all that shows.
    ui->rightWidget->show();
    m_bFullMode = full;
}

bool Template4::eventFilter(QObject* watched, QEvent* event)
{
    if (m_bFullMode && !ui->rightWidget->isHidden() && watched == ui->rightWidget && event->type() == QEvent::Enter)
        ui->documentWidget->setRightCollapseButton(true, false);
    return ITemplateBase::eventFilter(watched, event);
}

void Template4::onVisibleWidgetRight()
{
    ui->rightWidget->setVisible(ui->rightWidget->isHidden());
    // Pinned, so the presenter can unfold the panel again from the pages.
    if (ui->rightWidget->isHidden())
        ui->documentWidget->setRightCollapseButton(true, true);
}
