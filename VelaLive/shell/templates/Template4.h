#pragma once

#include "ITemplateBase.h"

namespace Ui {
class Template4;
}

// Document layout: the document widget, which carries the preview, beside
// the right-hand panel (all tabs but questions and answers).
class Template4 : public ITemplateBase
{
    Q_OBJECT

public:
    explicit Template4(QWidget* parent = nullptr);
    ~Template4() override;

    QWidget* renderWidget() override;
    QWidget* documentWidget() override;
    void setFullMode(bool full) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onVisibleWidgetRight();

    Ui::Template4* ui;
    bool m_bFullMode = true;
};
