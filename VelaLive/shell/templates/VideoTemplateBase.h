#pragma once

#include "ITemplateBase.h"

class QPushButton;

// A video layout with the source list at the left and the right-hand panel
// at the right; both panels fold with a small button at their inner edge.
class VideoTemplateBase : public ITemplateBase
{
    Q_OBJECT

public:
    explicit VideoTemplateBase(QWidget* parent = nullptr);

    QWidget* renderWidget() override;
    void setFullMode(bool full) override;

protected:
    // Called once the form is set up. The bar is the control row under the
    // preview; the middle area lies between the panels and carries the right
    // button. With postsResize a change of mode posts "resizeRenderSize".
    void initSidePanels(QWidget* sources, QWidget* preview, QWidget* bar, QWidget* panel, QWidget* middle,
                        bool postsResize);
    // Puts the right button at the middle area's right edge.
    void placeRightCollapseButton(int middleWidth);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onLeftCollapseClicked();
    void onRightCollapseClicked();

    QWidget* m_sources = nullptr;
    QWidget* m_preview = nullptr;
    QWidget* m_bar = nullptr;
    QWidget* m_panel = nullptr;
    QWidget* m_middle = nullptr;
    bool m_postsResize = false;
    bool m_bFullMode = true;
    QPushButton* m_leftCollapseBtn = nullptr;
    QPushButton* m_rightCollapseBtn = nullptr;
};
