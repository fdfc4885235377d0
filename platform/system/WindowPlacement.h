#pragma once

class QPoint;
class QSize;
class QWidget;

// A window without the system's caption and frame; the program draws its own.
void removeWindowCaption(QWidget* window);

// Keeps the window above all others (true) or lets it be covered again
// (false). A visible window is shown again so that the change takes effect.
void setWindowTopMost(QWidget* window, bool topMost);

// Shows the window with its frame at the position and with the size given,
// above all others or not, as one placement call.
void placeWindow(QWidget* window, const QPoint& position, const QSize& size, bool topMost);
