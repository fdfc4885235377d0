#include "CPreviewBase.h"

#include "CBroadcastEngine.h"

#include <QTimer>

CPreviewBase::CPreviewBase(QWidget* parent)
    : QWidget(parent)
{
    // The engine draws here; Qt must never paint over its picture.
    setUpdatesEnabled(false);
}

void CPreviewBase::slotSetRenderWindow()
{
    if (!isVisible()) {
        QTimer::singleShot(20, this, &CPreviewBase::slotSetRenderWindow);
        return;
    }
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    const QSize pixels = size() * qreal(devicePixelRatio());
    engine->setRenderWindow(int(winId()), pixels.width(), pixels.height());
    engine->updatePreview();
}
