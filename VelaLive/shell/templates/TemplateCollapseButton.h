#pragma once

class QPushButton;
class QWidget;

// The small checkable button at a side panel's inner edge that folds the
// panel (unchecked picture) and unfolds it again (checked picture). Made
// 14 x 46 and hidden.
QPushButton* createCollapseButton(QWidget* parent, bool leftPanel);
