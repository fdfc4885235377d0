#pragma once

#include <QWidget>

// One of the main window's six layouts. The main window reaches its layout
// only through these operations and the bus channel "resizeRenderSize",
// which a layout posts when the preview's area changes size.
class ITemplateBase : public QWidget
{
    Q_OBJECT

public:
    explicit ITemplateBase(QWidget* parent = nullptr);

    // The widget the engine renders the preview into, or null.
    virtual QWidget* renderWidget();
    // The layout's document widget, or null.
    virtual QWidget* documentWidget();
    // True shows the full layout, false reduces it to the mini client.
    virtual void setFullMode(bool full);

signals:
    void resizeRenderWidget();
};
