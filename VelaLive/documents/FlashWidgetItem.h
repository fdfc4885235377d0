#pragma once

#include "VelaRunoDocObjectPage.h"

#include <QPointer>
#include <QVariantList>
#include <QWidget>

// The stand-in of a slide page inside the board scene; its cursor follows
// the board view's tool.
class FlashWidgetItem : public QWidget
{
    Q_OBJECT

public:
    explicit FlashWidgetItem(VelaRunoDocObjectPage *page, QWidget *parent = nullptr);

    VelaRunoDocObjectPage *page() const { return m_page; }

public slots:
    void slotUpdateCursor(QVariantList args);

private:
    QPointer<VelaRunoDocObjectPage> m_page;
};
