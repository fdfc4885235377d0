#pragma once

#include "ITemplateBase.h"

namespace Ui {
class Template1;
}

// Video layout without the right-hand panel: source list and preview.
class Template1 : public ITemplateBase
{
    Q_OBJECT

public:
    explicit Template1(QWidget* parent = nullptr);
    ~Template1() override;

    QWidget* renderWidget() override;

private:
    Ui::Template1* ui;
};
