#pragma once

#include "DocSourceManager.h"

#include <QWidget>

class QPushButton;

namespace Ui {
class CDocumentWidget;
}

// The document area of the document layouts: the live preview and the
// document list at the left, the pages in the middle, and two buttons that
// fold the left column and the window's right-hand panel.
class CDocumentWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CDocumentWidget(QWidget* parent = nullptr);
    ~CDocumentWidget() override;

    // The live preview, which the engine renders into.
    QWidget* previewWidget();
    // Places the right collapse button at the pages' right edge and shows or
    // hides it. A kept button stays when the pointer moves over the pages.
    void setRightCollapseButton(bool show, bool keep);
    void setCollapseButtonsVisible(bool visible);

    // The layout's one side source, picked from the menu of "pushButton_more".
    DocSourceManager sourceManager;

signals:
    void visibleWidgetRight(bool bVisible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onLeftCollapseClicked();
    void onRightCollapseClicked();
    void onSourceMenuClicked();

    Ui::CDocumentWidget* ui;
    QPushButton* m_leftCollapseBtn;
    QPushButton* m_rightCollapseBtn;
    bool m_keepRightCollapseButton = false;
};
