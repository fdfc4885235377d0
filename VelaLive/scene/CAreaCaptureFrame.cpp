/*
 * Keeps a frame window and the engine's capture area in step. A left press records the cursor, the
 * geometry and any grabbed corner. Mouse moves then either set a resize cursor or resize from the
 * press geometry. Each move or resize restarts a 40 ms single-shot timer, and its timeout sends
 * the inner rectangle to the engine under the source name. captureRect and setCaptureRect convert
 * between that inner rectangle and the window geometry, using the border width and the handle
 * height.
 */
#include "CAreaCaptureFrame.h"

#include "CBroadcastEngine.h"
#include "DesktopComposition.h"
#include "ui_CAreaCaptureFrame.h"

#include <QCursor>
#include <QLayout>
#include <QMouseEvent>

namespace {

// Side, in pixels, of each square corner zone that starts a resize.
constexpr int kCornerSize = 15;

} // namespace

// Decided once: without desktop composition the frame uses a mask instead of a transparent
// background.
CAreaCaptureFrame::CAreaCaptureFrame(IBroadcastEngine *engine, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CAreaCaptureFrame>())
    , m_engine(engine)
    , m_translucent(isDesktopCompositionEnabled())
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    if (m_translucent)
        setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // Single-shot, so a burst of moves leads to one update.
    m_updateTimer.setSingleShot(true);
    connect(&m_updateTimer, &QTimer::timeout, this, &CAreaCaptureFrame::slotUpdateAreaGeometry);
}

CAreaCaptureFrame::~CAreaCaptureFrame()
{
    // Sends the final rectangle on destruction, if the engine is still the one given.
    slotUpdateAreaGeometry();
}

void CAreaCaptureFrame::setSourceName(const QString &name)
{
    m_sourceName = name;
}

void CAreaCaptureFrame::setResizable(bool resizable)
{
    m_resizable = resizable;
}

int CAreaCaptureFrame::handleHeight() const
{
    return ui->label->maximumHeight();
}

QRect CAreaCaptureFrame::captureRect() const
{
    const int b = ui->widget_rect->borderWidth();
    // Example: border 2, handle 24 and geometry (100,100,300,226) give (102,126,296,198).
    return geometry().adjusted(b, handleHeight() + b, -b, -b);
}

void CAreaCaptureFrame::setCaptureRect(const QRect &rect)
{
    const int b = ui->widget_rect->borderWidth();
    // The inverse of captureRect: rect grows by the border on every side and by the handle on top.
    setGeometry(rect.adjusted(-b, -(handleHeight() + b), b, b));
}

void CAreaCaptureFrame::clearHighlight()
{
    ui->widget_rect->setHighlight(false);
}

void CAreaCaptureFrame::slotUpdateAreaGeometry()
{
    // Stopping the timer means a direct call also cancels any pending timed one.
    m_updateTimer.stop();
    const QRect r = captureRect();
    // The engine given at construction is gone once it has been released.
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    // Comparing with the current engine keeps a released engine from being called.
    if (engine && engine == m_engine) {
        const int rect[4] = {r.x(), r.y(), r.width(), r.height()};
        engine->setAreaCaptureRect(m_sourceName.toUtf8().constData(), rect);
    }
    // The handle shows the capture size, such as 296x198, even when the engine was not updated.
    ui->label->setText(QStringLiteral("%1(%2x%3)").arg(tr("点击此处拖动")).arg(r.width()).arg(r.height()));
}

void CAreaCaptureFrame::restartUpdateTimer()
{
    if (m_updateTimer.isActive())
        m_updateTimer.stop();
    // Restarting moves the update to 40 ms after the latest move or resize.
    m_updateTimer.start(40);
}

void CAreaCaptureFrame::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Keeps the frame at non-negative screen coordinates. The move re-enters moveEvent, which
    // restarts the timer again.
    if (x() < 0 || y() < 0)
        move(qMax(0, x()), qMax(0, y()));
    restartUpdateTimer();
}

void CAreaCaptureFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateShape();
    restartUpdateTimer();
}

void CAreaCaptureFrame::updateShape()
{
    // A translucent window already shows the area through its background, so it needs no mask.
    if (m_translucent)
        return;
    // The children's places for this size, before the mask is cut from them.
    layout()->activate();
    const int b = ui->widget_rect->borderWidth();
    const QRect inner = rect().adjusted(b, handleHeight() + b, -b, -b);
    // The mask keeps the handle label and the border ring, which is the rect widget minus the
    // inner area, so the middle of the window is cut away.
    setMask(QRegion(ui->label->geometry()) + QRegion(ui->widget_rect->geometry()).subtracted(QRegion(inner)));
}

// Bottom-right is tested first, so where zones overlap on a small frame it wins. The top zones
// start just below the handle.
int CAreaCaptureFrame::cornerAt(const QPoint &pos) const
{
    const int top = handleHeight();
    const int right = width() - kCornerSize;
    const int bottom = height() - kCornerSize;
    if (QRect(right, bottom, kCornerSize, kCornerSize).contains(pos))
        return 4;
    if (QRect(0, top, kCornerSize, kCornerSize).contains(pos))
        return 1;
    if (QRect(0, bottom, kCornerSize, kCornerSize).contains(pos))
        return 3;
    if (QRect(right, top, kCornerSize, kCornerSize).contains(pos))
        return 2;
    return 0;
}

void CAreaCaptureFrame::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Screen positions keep the delta right while the window itself moves under the cursor.
    m_pressPos = QCursor::pos();
    m_pressed = true;
    m_pressGeometry = geometry();
    // A press outside every corner stores 0, so later moves only change the cursor.
    m_grabbedCorner = cornerAt(event->pos());
}

void CAreaCaptureFrame::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    setCursor(Qt::ArrowCursor);
}

void CAreaCaptureFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (m_resizable)
        dragCorner(event);
    QWidget::mouseMoveEvent(event);
}

void CAreaCaptureFrame::dragCorner(QMouseEvent *event)
{
    // Without a press on a corner, only the cursor changes: one diagonal for top-left and
    // bottom-right, the other for the remaining two corners.
    if (!m_pressed || m_grabbedCorner == 0) {
        switch (cornerAt(event->pos())) {
        case 1:
        case 4:
            setCursor(Qt::SizeFDiagCursor);
            break;
        case 2:
        case 3:
            setCursor(Qt::SizeBDiagCursor);
            break;
        default:
            setCursor(Qt::ArrowCursor);
        }
        return;
    }
    // Each move is applied to the press geometry rather than the last one, so rounding does not
    // add up.
    const QPoint d = QCursor::pos() - m_pressPos;
    const QRect g = m_pressGeometry;
    // The corner opposite the grabbed one stays where it was at the press.
    const int leftLimit = g.left() + g.width() - minimumWidth();
    const int topLimit = g.top() + g.height() - minimumHeight();
    QRect r = g;
    switch (m_grabbedCorner) {
    case 1:
        r.setTopLeft(QPoint(qMin(g.left() + d.x(), leftLimit), qMin(g.top() + d.y(), topLimit)));
        break;
    case 2:
        r.setTopRight(QPoint(qMax(g.right() + d.x(), g.left() + minimumWidth() - 1), qMin(g.top() + d.y(), topLimit)));
        break;
    case 3:
        r.setBottomLeft(
            QPoint(qMin(g.left() + d.x(), leftLimit), qMax(g.bottom() + d.y(), g.top() + minimumHeight() - 1)));
        break;
    default:
        // Bottom-right moves by the full delta, with no limit applied here.
        r.setBottomRight(g.bottomRight() + d);
    }
    setGeometry(r);
}
