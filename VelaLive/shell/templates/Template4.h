#pragma once

#include "DocumentTemplateBase.h"

namespace Ui {
class Template4;
}

// Document layout: the document widget, which carries the preview, beside
// the right-hand panel (all tabs but questions and answers).
class Template4 : public DocumentTemplateBase
{
    Q_OBJECT

public:
    explicit Template4(QWidget* parent = nullptr);
    ~Template4() override;

private:
    Ui::Template4* ui;
};
