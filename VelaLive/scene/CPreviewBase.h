#pragma once

#include <QWidget>

// The surface the engine renders the composed broadcast picture into.
class CPreviewBase : public QWidget
{
    Q_OBJECT

public:
    explicit CPreviewBase(QWidget* parent = nullptr);

public slots:
    // Hands this widget's native window and its size in device pixels to the
    // engine as its render target; retries every 20 ms until the widget is
    // visible.
    void slotSetRenderWindow();
};
