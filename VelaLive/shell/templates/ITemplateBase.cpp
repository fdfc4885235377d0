/*
 * Defaults for layouts: no render or document widget, and setFullMode only emits
 * resizeRenderWidget.
 */
#include "ITemplateBase.h"

ITemplateBase::ITemplateBase(QWidget* parent)
    : QWidget(parent)
{
}

QWidget* ITemplateBase::renderWidget()
{
    return nullptr;
}

QWidget* ITemplateBase::documentWidget()
{
    return nullptr;
}

void ITemplateBase::setFullMode(bool)
{
    emit resizeRenderWidget();
}
