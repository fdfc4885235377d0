#pragma once

#include "VideoTemplateBase.h"

namespace Ui {
class Template3;
}

// Video layout whose right-hand panel has all tabs but questions and answers.
class Template3 : public VideoTemplateBase
{
    Q_OBJECT

public:
    explicit Template3(QWidget* parent = nullptr);
    ~Template3() override;

private:
    Ui::Template3* ui;
};
