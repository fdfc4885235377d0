#include "Template5.h"

#include "ui_Template5.h"

#include "GEosObserverScheduler.h"

Template5::Template5(QWidget* parent)
    : ITemplateBase(parent)
    , ui(new Ui::Template5)
{
    ui->setupUi(this);
    setMouseTracking(true);
    connect(ui->documentWidget, &CDocumentWidget::visibleWidgetRight, this, &Template5::onVisibleWidgetRight,
            Qt::DirectConnection);
    ui->rightWidget->installEventFilter(this);
}

Template5::~Template5()
{
    delete ui;
}

QWidget* Template5::renderWidget()
{
    return ui->documentWidget->previewWidget();
}

QWidget* Template5::documentWidget()
{
    return ui->documentWidget;
}

void Template5::setFullMode(bool full)
{
    ui->documentWidget->setVisible(full);
    ui->documentWidget->setCollapseButtonsVisible(full);
    // In the mini client the right-hand panel is all that shows.
    ui->rightWidget->show();
    GEosNotify("resizeRenderSize", QVariantList());
    m_bFullMode = full;
}

bool Template5::eventFilter(QObject* watched, QEvent* event)
{
    if (m_bFullMode && !ui->rightWidget->isHidden() && watched == ui->rightWidget && event->type() == QEvent::Enter)
        ui->documentWidget->setRightCollapseButton(true, false);
    return ITemplateBase::eventFilter(watched, event);
}

void Template5::onVisibleWidgetRight()
{
    ui->rightWidget->setVisible(ui->rightWidget->isHidden());
    // Pinned, so the presenter can unfold the panel again from the pages.
    if (ui->rightWidget->isHidden())
        ui->documentWidget->setRightCollapseButton(true, true);
}
