/*
 * Paints a frameless dialog's own background. With desktop composition, the window is translucent
 * and its layout margins leave room for a shadow. That shadow is drawn from slices of one image
 * around a white body with a blue header band. Without composition, the window is opaque: a white
 * body, a blue header across its top and a gray outline. Subclasses put their content in through
 * addWidget(), and setHeaderHeight() sets the band's height.
 */
#include "KivShadowDialog.h"

#include "DesktopComposition.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QColor kHeaderBlue(QStringLiteral("#4ca5f1"));
const QColor kBodyWhite(QStringLiteral("#ffffff"));
// The shadow's width on the left, top, right and bottom of the body.
const QMargins kShadowMargins(5, 3, 5, 5);
}

KivShadowDialog::KivShadowDialog(bool flag, QWidget *parent)
    : QDialog(parent)
{
    Q_UNUSED(flag)
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_screenArea = screen->availableGeometry();

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The shadow needs a composed desktop: without one its margin shows black.
    m_shadow = isDesktopCompositionEnabled();
    if (m_shadow)
        setAttribute(Qt::WA_TranslucentBackground);

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(m_shadow ? kShadowMargins : QMargins());
}

void KivShadowDialog::addWidget(QWidget *widget)
{
    m_layout->addWidget(widget);
}

void KivShadowDialog::setHeaderHeight(int height)
{
    m_headerHeight = height;
}

void KivShadowDialog::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Covering the whole work area there is no room for a shadow: only the band.
    if (w >= m_screenArea.width() && h >= m_screenArea.height()) {
        // The margins drop to zero while the window fills the work area, and the shadow branch
        // below puts them back.
        m_layout->setContentsMargins(0, 0, 0, 0);
        painter.setPen(QPen(Qt::gray, 1));
        painter.setBrush(kHeaderBlue);
        painter.drawRect(0, 0, w, m_headerHeight);
        return;
    }
    if (!m_shadow) {
        painter.fillRect(rect(), kBodyWhite);
        painter.fillRect(QRect(0, 0, w, m_headerHeight), kHeaderBlue);
        painter.setPen(QPen(Qt::gray, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }

    m_layout->setContentsMargins(kShadowMargins);
    const QPixmap shadow(QStringLiteral(":/Resources/windowShadow.png"));
    // Each edge is stretched from a 200- or 133-pixel strip of the image, and each corner is
    // copied at its own size. The bottom row is 7 pixels tall, against 3 at the top.
    painter.drawPixmap(QRect(5, h - 7, w - 10, 7), shadow, QRect(5, 136, 200, 7));
    painter.drawPixmap(QRect(5, 0, w - 10, 3), shadow, QRect(5, 0, 200, 3));
    painter.drawPixmap(QRect(0, 3, 5, h - 10), shadow, QRect(0, 3, 5, 133));
    painter.drawPixmap(QRect(w - 5, 3, 5, h - 10), shadow, QRect(205, 3, 5, 133));
    painter.drawPixmap(QRect(w - 5, 0, 5, 3), shadow, QRect(205, 0, 5, 3));
    painter.drawPixmap(QRect(0, 0, 5, 3), shadow, QRect(0, 0, 5, 3));
    painter.drawPixmap(QRect(0, h - 7, 5, 7), shadow, QRect(0, 136, 5, 7));
    painter.drawPixmap(QRect(w - 5, h - 7, 5, 7), shadow, QRect(205, 136, 5, 7));

    painter.setPen(Qt::NoPen);
    // For a 310 by 160 window the body is 300 by 150 at (5, 3), and the header covers its top 30
    // pixels.
    painter.fillRect(QRect(5, 3, w - 10, h - 10), kBodyWhite);
    painter.fillRect(QRect(5, 3, w - 10, m_headerHeight), kHeaderBlue);
}
