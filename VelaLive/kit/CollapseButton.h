#pragma once

#include <QString>

class QPushButton;
class QWidget;

// The small checkable button at a side panel's inner edge that folds the
// panel (unchecked picture) and unfolds it again (checked picture). Made
// 14 x 46 and hidden. boxStyle is the style sheet's background (and border)
// part of every state.
QPushButton* createCollapseButton(QWidget* parent, bool leftPanel,
                                  const QString& boxStyle = QStringLiteral("background:transparent;"));
