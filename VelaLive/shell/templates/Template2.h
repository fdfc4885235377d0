#pragma once

#include "VideoTemplateBase.h"

namespace Ui {
class Template2;
}

// Video layout whose right-hand panel has all tabs.
class Template2 : public VideoTemplateBase
{
    Q_OBJECT

public:
    explicit Template2(QWidget* parent = nullptr);
    ~Template2() override;

private:
    Ui::Template2* ui;
};
