#pragma once

#include "VideoTemplateBase.h"

namespace Ui {
class Template6;
}

// Video layout whose right-hand panel has neither chat nor online users.
class Template6 : public VideoTemplateBase
{
    Q_OBJECT

public:
    explicit Template6(QWidget* parent = nullptr);
    ~Template6() override;

private:
    Ui::Template6* ui;
};
