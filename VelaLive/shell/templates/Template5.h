#pragma once

#include "DocumentTemplateBase.h"

namespace Ui {
class Template5;
}

// Document layout: the document widget, which carries the preview, beside
// the right-hand panel (all tabs).
class Template5 : public DocumentTemplateBase
{
    Q_OBJECT

public:
    explicit Template5(QWidget* parent = nullptr);
    ~Template5() override;

private:
    Ui::Template5* ui;
};
