#pragma once

#include "ITemplateBase.h"

namespace Ui {
class Template5;
}

// Document layout: the document widget, which carries the preview, beside
// the right-hand panel (all tabs).
class Template5 : public ITemplateBase
{
    Q_OBJECT

public:
    explicit Template5(QWidget* parent = nullptr);
    ~Template5() override;

    QWidget* renderWidget() override;
    QWidget* documentWidget() override;
    void setFullMode(bool full) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onVisibleWidgetRight();

    Ui::Template5* ui;
    bool m_bFullMode = true;
};
