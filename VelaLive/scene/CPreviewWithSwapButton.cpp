#include "CPreviewWithSwapButton.h"

CPreviewWithSwapButton::CPreviewWithSwapButton(QWidget* parent)
    : CPreviewBase(parent)
{
}
