#pragma once

#include "ITemplateBase.h"

class CDocumentWidget;

// A document layout: the document widget, which carries the preview, beside
// the right-hand panel, which the document widget's right button folds.
class DocumentTemplateBase : public ITemplateBase
{
    Q_OBJECT

public:
    explicit DocumentTemplateBase(QWidget* parent = nullptr);

    QWidget* renderWidget() override;
    QWidget* documentWidget() override;
    void setFullMode(bool full) override;

protected:
    // Called once the form is set up. With postsResize a change of mode posts
    // "resizeRenderSize".
    void initDocumentPanel(CDocumentWidget* document, QWidget* panel, bool postsResize);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onVisibleWidgetRight();

    CDocumentWidget* m_document = nullptr;
    QWidget* m_panel = nullptr;
    bool m_postsResize = false;
    bool m_bFullMode = true;
};
