/*
 * Turns mouse gestures on an overlay into page drawing records: a press starts a stroke or shape
 * and resets a scratch image, moves extend the stroke or redraw a rubber-band shape into that
 * image, and the release hands the finished geometry to the shown page. Each mouse handler first
 * checks a gate that needs the realtime channel connected and, in open-host mode, this client to
 * be the document host. Text goes through a child text box committed to the page shown when it
 * opened, with widget pixels divided by the scale factor. A 100 ms timer mirrors the tool cursor
 * onto the main window.
 */
#include "VelaRunoPaintWidget.h"

#include "CRoomInfo.h"
#include "DesktopComposition.h"
#include "GEosObserverScheduler.h"
#include "ToolCursors.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoMessage.h"
#include "VelaRunoPixmap.h"
#include "VelaRunoTextInputWidget.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {

// The pen cursor's tip lies 8 pixels left of and below the pointer.
QPoint penTip(const QPoint &pointer)
{
    return QPoint(pointer.x() - 8, pointer.y() + 8);
}

void setRubberBandHints(QPainter &painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

} // namespace

VelaRunoPaintWidget::VelaRunoPaintWidget(QWidget *parent)
    : QWidget(parent)
    , m_toolCursor(Qt::ArrowCursor)
{
    setAutoFillBackground(true);
    m_textBox = new VelaRunoTextInputWidget(this);
    m_penColor = QColor(QStringLiteral("#ff000f"));
    m_lineSize = 1;
    m_textSize = 15;
    // Setting the mode also loads the tool cursor for it.
    setInputMode(INPUT_PEN);
    installEventFilter(this);
    // Drawing waits for the realtime channel, which is made here when no panel made it yet.
    VelaRunoMessage::instance();
    // Every 100 ms the main window's cursor becomes the tool cursor while the pointer is over this
    // widget, and an arrow otherwise.
    connect(&cursorTimer, &QTimer::timeout, this, &VelaRunoPaintWidget::updateMainWindowCursor);
    cursorTimer.start(100);
    // Mouse tracking delivers moves without a pressed button, which the eraser's hover highlight
    // relies on.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

VelaRunoDocObjectPage *VelaRunoPaintWidget::page() const
{
    return m_page;
}

void VelaRunoPaintWidget::setOverlayMode(bool on)
{
    m_overlayMode = on;
    if (on) {
        setAttribute(Qt::WA_TranslucentBackground);
        if (isDesktopCompositionEnabled())
            setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
        else
            setAutoFillBackground(false);
        resetScratch(QColor(150, 0, 0, 1));
    } else {
        // Out of overlay mode the scratch image is dropped and paintEvent paints nothing of its
        // own.
        m_scratch = QImage();
    }
}

void VelaRunoPaintWidget::placeOver(const QRect &screenRect)
{
    // A top-level widget, or one with no parent, takes the screen rectangle as is; a child maps
    // the global top-left into its parent's coordinates and keeps the size.
    if (isWindow() || !parentWidget())
        setGeometry(screenRect);
    else
        setGeometry(QRect(parentWidget()->mapFromGlobal(screenRect.topLeft()), screenRect.size()));
    raise();
}

void VelaRunoPaintWidget::setInputMode(INPUTMODE mode)
{
    m_inputMode = mode;
    ToolCursors::forMode(mode, &m_toolCursor);
    // Switching to any other tool commits an open text box, so its text lands on its page first.
    if (mode != INPUT_TEXT)
        commitText();
    repaint();
}

void VelaRunoPaintWidget::setPenColor(const QColor &color)
{
    m_penColor = color;
    // The open text box follows the colour only in text mode; otherwise the colour applies to the
    // next shape.
    if (m_inputMode == INPUT_TEXT)
        m_textBox->setInputColor(color);
}

void VelaRunoPaintWidget::setLineSize(int size)
{
    // e.g. 2 becomes 1, while 3 stays 3.
    m_lineSize = size <= 2 ? 1 : size;
}

void VelaRunoPaintWidget::setPenSize(int size)
{
    qDebug() << "11111111111111111111111111    " << size;
    m_textSize = qMax(2, size);
    // The box's font is the text size times the view scale, e.g. 15 at 1.5 gives 22 after
    // truncation.
    m_textBox->setInputFontSize(int(m_textSize * m_scaleFactor));
}

void VelaRunoPaintWidget::undo()
{
    if (!m_page)
        return;
    m_page->undo();
    repaint();
}

void VelaRunoPaintWidget::redo()
{
    if (!m_page)
        return;
    m_page->redo();
    repaint();
}

void VelaRunoPaintWidget::clearScreen()
{
    if (!m_page)
        return;
    m_page->clearDrawings();
    repaint();
}

void VelaRunoPaintWidget::slotUpdateScaleFactor(float factor)
{
    // The slide view reports 0 before it has fitted a page; a text box of
    // that scale would be empty and its text unplaceable.
    m_scaleFactor = (factor > 0 && qIsFinite(factor)) ? factor : 1.0f;
    m_textBox->setInputFontSize(int(m_textSize * m_scaleFactor));
}

void VelaRunoPaintWidget::slotShowPage(VelaRunoDocObjectPage *page)
{
    // Text typed over the old page is committed to it before the shown page changes.
    commitText();
    if (page)
        m_page = page;
    repaint();
}

bool VelaRunoPaintWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        // Entering shows the tool cursor and consumes the event; leaving shows a pointing hand and
        // passes the event on.
        if (event->type() == QEvent::Enter) {
            setCursor(m_toolCursor);
            return true;
        }
        if (event->type() == QEvent::Leave)
            setCursor(Qt::PointingHandCursor);
    }
    return QWidget::eventFilter(watched, event);
}

bool VelaRunoPaintWidget::gateOpen() const
{
    CRoomInfo *room = CRoomInfo::instance();
    const VelaRunoMessage *hub = VelaRunoMessage::instance();
    // Drawing needs a connected channel and, when the room is in open-host mode, this client must
    // be the document host.
    return hub && hub->isChannelConnected() && (!room->openHostMode() || room->docHost());
}

void VelaRunoPaintWidget::resetScratch(const QColor &fill)
{
    m_scratch = QImage(size(), QImage::Format_ARGB32);
    // Out of overlay mode the fill argument is ignored and the layer is fully transparent.
    m_scratch.fill(m_overlayMode ? fill : QColor(Qt::transparent));
}

void VelaRunoPaintWidget::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // The down flags are set before the gate check, so the release handler clears them even when
    // nothing was drawn.
    m_mouseDown = true;
    m_drawing = true;
    if (!gateOpen())
        return;
    if (m_inputMode == INPUT_ERASER) {
        if (m_page) {
            // In eraser mode a press deletes what the last hover hit test selected; no stroke
            // starts.
            m_page->deleteSelected();
            update();
        }
        return;
    }
    m_pressPoint = event->pos();
    m_strokePoints.clear();
    // Stroke points are the pen tip, not the raw pointer position.
    m_strokePoints.append(penTip(event->pos()));
    resetScratch(QColor(255, 0, 0, 1));
    if (m_inputMode == INPUT_PEN && m_page) {
        // Painted once here, so that the stroke's repaints need not paint every record.
        QPainter painter(&m_scratch);
        painter.setRenderHint(QPainter::Antialiasing);
        for (VelaRunoPixmap *record : m_page->doneRecords())
            record->paint(rect(), &painter);
    }
    // Clearing the shape state means a release with no move in between submits nothing: the
    // rectangle fails its size check and the circle its radius check.
    m_shapeRect = QRect();
    m_radiusX = 0;
    m_radiusY = 0;
    // The box's own state: it reads as invisible whenever the overlay is hidden.
    if (!m_textBox->isHidden()) {
        // The click that closes an open box only commits it and never opens a new one.
        commitText();
    } else if (m_inputMode == INPUT_TEXT) {
        m_textPage = m_page;
        m_textBox->showAt(event->pos());
    }
}

void VelaRunoPaintWidget::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (!gateOpen())
        return;
    const QPoint pos = event->pos();
    if (m_inputMode == INPUT_ERASER) {
        // The page hit-tests at a point 4 pixels left of and below the pointer; the grey selection
        // this leaves is what a press deletes.
        if (m_page)
            m_page->hitTest(size(), QPoint(pos.x() - 4, pos.y() + 4));
        update();
        return;
    }
    // Apart from the eraser hover, moves only matter while a button is down.
    if (!m_mouseDown)
        return;
    if (m_inputMode == INPUT_PEN) {
        // Pen moves only append points; paintEvent draws them over the scratch image of finished
        // records.
        m_strokePoints.append(penTip(pos));
        update();
        return;
    }
    if (m_inputMode != INPUT_ELLIPSE && m_inputMode != INPUT_RECT && m_inputMode != INPUT_LINE)
        return;
    // Each move starts from a fresh scratch layer, so only the current rubber-band shape shows.
    resetScratch(QColor(0, 0, 0, 1));
    QPainter painter(&m_scratch);
    setRubberBandHints(painter);
    painter.setPen(QPen(m_penColor, m_lineSize));
    if (m_inputMode == INPUT_ELLIPSE) {
        // The radius is the larger axis distance from the press point, e.g. press (100,100) and
        // pointer (130,90) give radius 30.
        const int radius = qMax(qAbs(pos.x() - m_pressPoint.x()), qAbs(pos.y() - m_pressPoint.y()));
        painter.drawEllipse(m_pressPoint, radius, radius);
        m_radiusX = radius;
        m_radiusY = radius;
    } else if (m_inputMode == INPUT_RECT) {
        // Normalised so dragging up or left still gives a positive size; e.g. press (50,50) and
        // pointer (20,80) give (20,50) of 30x30.
        m_shapeRect = QRect(qMin(m_pressPoint.x(), pos.x()), qMin(m_pressPoint.y(), pos.y()),
                            qAbs(pos.x() - m_pressPoint.x()), qAbs(pos.y() - m_pressPoint.y()));
        painter.drawRect(m_shapeRect);
    } else {
        painter.drawLine(m_pressPoint, pos);
    }
    painter.end();
    repaint();
}

void VelaRunoPaintWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // The page shift button is shown again on every release, even with the gate closed.
    GEosNotify("showPageShiftBtn", QVariantList{true});
    m_mouseDown = false;
    m_drawing = false;
    if (!gateOpen())
        return;
    switch (m_inputMode) {
    case INPUT_PEN:
        // A one-point stroke, or one of strokePointLimit points or more, is discarded and the
        // scratch cleared; e.g. 230 points are dropped, 229 are sent.
        if (m_strokePoints.size() < 2 || m_strokePoints.size() >= strokePointLimit) {
            resetScratch(QColor(0, 0, 0, 1));
            repaint();
        } else if (m_page) {
            m_page->drawLines(m_strokePoints, size(), m_lineSize, m_penColor);
        }
        break;
    case INPUT_ELLIPSE:
        if (m_page && m_radiusX >= 1)
            m_page->drawEllipse(QRect(m_pressPoint.x(), m_pressPoint.y(), m_radiusX, m_radiusY), size(), m_lineSize,
                                m_penColor);
        break;
    case INPUT_RECT:
        // Rectangles under 2 pixels in either direction are not sent.
        if (qAbs(m_shapeRect.width()) >= 2 && qAbs(m_shapeRect.height()) >= 2) {
            if (m_page)
                m_page->drawRect(m_shapeRect, size(), m_lineSize, m_penColor);
        } else {
            qDebug("toPaintRect is empty");
        }
        repaint();
        break;
    case INPUT_LINE: {
        const QPoint end = event->pos();
        // A line is sent as a two-point stroke of raw press and release points, unless both are
        // the same pixel.
        m_strokePoints = {m_pressPoint, end};
        if (m_page && (qAbs(end.x() - m_pressPoint.x()) >= 1 || qAbs(end.y() - m_pressPoint.y()) >= 1))
            m_page->drawLines(m_strokePoints, size(), m_lineSize, m_penColor);
        break;
    }
    default:
        break;
    }
    // The scratch layer is reset in overlay mode or dropped otherwise, so no preview outlasts the
    // gesture.
    if (m_overlayMode)
        resetScratch(QColor(0, 0, 0, 1));
    else
        m_scratch = QImage();
    if (m_inputMode == INPUT_PEN)
        m_strokePoints.clear();
}

void VelaRunoPaintWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_overlayMode)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_penColor, m_lineSize));
    // During a pen stroke the scratch already holds the finished records painted at press, so only
    // it and the live polyline are drawn.
    if (m_drawing && m_inputMode == INPUT_PEN) {
        painter.drawImage(rect(), m_scratch);
        painter.setPen(QPen(m_penColor, m_lineSize));
        painter.drawPolyline(m_strokePoints.toVector().constData(), m_strokePoints.size());
        return;
    }
    if (m_page) {
        // Otherwise the page's finished records are painted, then the scratch layer with any
        // rubber-band shape on top.
        for (VelaRunoPixmap *record : m_page->doneRecords())
            record->paint(rect(), &painter);
    }
    if (!m_scratch.isNull())
        painter.drawImage(rect(), m_scratch);
}

void VelaRunoPaintWidget::commitText()
{
    if (m_textBox->isHidden())
        return;
    QSize boxSize;
    QString text;
    QPoint offset;
    m_textBox->takeText(boxSize, text, offset);
    // Empty text sends nothing, and neither does text whose page was deleted, since the guarded
    // pointer is then null.
    if (!text.isEmpty() && m_textPage) {
        const QPoint at = m_textBox->pos() + offset;
        // Widget pixels become page pixels by dividing by the scale factor; e.g. at scale 2 a box
        // at (200,100) of 300x40 becomes (100,50) of 150x20.
        const QRect box(qRound(at.x() / m_scaleFactor), qRound(at.y() / m_scaleFactor),
                        qRound(boxSize.width() / m_scaleFactor), qRound(boxSize.height() / m_scaleFactor));
        m_textPage->drawText(box, text, m_penColor, m_textSize);
    }
    // The text page is forgotten whether or not anything was sent.
    m_textPage = nullptr;
    repaint();
}

void VelaRunoPaintWidget::leaveEvent(QEvent *event)
{
    // Hit-testing at a point off the widget clears the eraser highlight when the pointer leaves.
    if (m_inputMode == INPUT_ERASER && m_page)
        m_page->hitTest(size(), QPoint(-1, -1));
    update();
    QWidget::leaveEvent(event);
}

void VelaRunoPaintWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Unlike the release notice, this one also passes the widget itself.
    GEosNotify("showPageShiftBtn", QVariantList{true, QVariant::fromValue<QWidget *>(this)});
}

void VelaRunoPaintWidget::updateMainWindowCursor()
{
    QWidget *window = CRoomInfo::instance()->mainWidget();
    if (window)
        window->setCursor(underMouse() ? m_toolCursor : QCursor(Qt::ArrowCursor));
}
