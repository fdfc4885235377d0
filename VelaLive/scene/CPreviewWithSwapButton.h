#pragma once

#include "CPreviewBase.h"

// The preview of the document layouts, with the button that swaps the
// co-host's video and the main source.
class CPreviewWithSwapButton : public CPreviewBase
{
    Q_OBJECT

public:
    explicit CPreviewWithSwapButton(QWidget* parent = nullptr);
};
