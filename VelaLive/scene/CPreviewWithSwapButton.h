#pragma once

#include "CPreviewBase.h"

#include <QPushButton>
#include <QTimer>

#include <memory>

// The preview of the document layouts, with a floating button that swaps the
// co-host's video and the main source. The button shows while a co-host video
// is present and the pointer moves over the preview.
class CPreviewWithSwapButton : public CPreviewBase
{
    Q_OBJECT

public:
    explicit CPreviewWithSwapButton(QWidget* parent = nullptr);
    ~CPreviewWithSwapButton() override;

    // On: creates the hidden button and makes toggleSwap the room's swap
    // handler. Off: deletes the button; the handler stays.
    void setSwapButtonEnabled(bool on);
    // The swap handler: checked puts the co-host's video in the main place.
    void toggleSwap(bool checked);

public slots:
    void slotRefreshMaskData(const QVariantList& args);
    void slotHideSwapButton();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<QPushButton> m_swapButton;
    QTimer m_hideTimer;
};
