/*
 * Removes the chat and online-user tabs and wires the panels with widget_16 as the bar and resize
 * posts on. It then places the right button that initSidePanels made.
 */
#include "Template6.h"

#include "ui_Template6.h"

Template6::Template6(QWidget* parent)
    : VideoTemplateBase(parent)
    , ui(new Ui::Template6)
{
    ui->setupUi(this);
    ui->rightWidget->removeChatTab();
    ui->streamButton_3->initButtonStyle();
    ui->rightWidget->removeOnlineUserTab();
    initSidePanels(ui->widget_9, ui->centralWidget, ui->widget_16, ui->rightWidget, ui->bigScreenMiddleWidget, true);
    placeRightCollapseButton(ui->bigScreenMiddleWidget->width());
}

Template6::~Template6()
{
    delete ui;
}
