#pragma once

#include <VelaTypes.h>

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <mutex>

class QWindow;

// The surface the engine renders the composed broadcast picture into. Mouse
// events go to the engine's scene editing, a right click on a source opens
// its menu, and the engine's desktop mask follows the widget's place and size.
class CPreviewBase : public QWidget
{
    Q_OBJECT

public:
    explicit CPreviewBase(QWidget* parent = nullptr);
    ~CPreviewBase() override;

    // The engine draws into the native window; Qt has nothing to paint with.
    QPaintEngine* paintEngine() const override;

    // Rebuilds and hands over the desktop mask when the widget's screen place
    // or size changed; runs every 100 ms and on every resize, never in the
    // document layouts.
    void refreshMaskData();

public slots:
    // Hands this widget's native window and its size in device pixels to the
    // engine as its render target; retries every 20 ms until the widget is
    // visible.
    void slotSetRenderWindow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runSourceMenu(const QString& name);
    // Paints the dark background into the native window once, although
    // updates stay disabled so that Qt never paints over the engine.
    void paintBackground();
    void watchExposure();

    QImage m_maskImage;
    QTimer m_refreshTimer;
    std::once_flag m_firstResize;
    // The last record handed to the engine, kept to withdraw its pixels.
    std::shared_ptr<Vela::_MaskData> m_handedOver;
    QPointer<QWindow> m_watchedWindow;

    static bool s_renderWindowAttached;
};
