#pragma once

class QWidget;

// A window without the system's caption and frame; the program draws its own.
void removeWindowCaption(QWidget* window);

// Keeps the window above all others (true) or lets it be covered again
// (false). A visible window is shown again so that the change takes effect.
void setWindowTopMost(QWidget* window, bool topMost);
