/*
 * Covers its parent with a filled background and a spinner cut from a 6 x 2 sprite sheet, with a
 * number in the middle once one is set. show sizes the box to the parent, starts a 60 ms frame
 * timer and follows the parent's resizes through an event filter. hide removes that filter.
 * Emitting start or end shows or hides the box.
 */
#include "KivCustomWaitingBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QTextOption>
#include <QTimerEvent>

namespace {
const int kFrameIntervalMs = 60;
const int kColumns = 6;
const int kRows = 2;
// Cell 0 is the resting picture; the animation runs through cells 1 to 11.
const int kAnimatedCells = 11;
}

KivCustomWaitingBox::KivCustomWaitingBox(QWidget *parent)
    : QWidget(parent)
    , m_sprites(QStringLiteral(":/Resources/waitingSpinner.png"))
{
    connect(this, &KivCustomWaitingBox::start, this, &KivCustomWaitingBox::show);
    connect(this, &KivCustomWaitingBox::end, this, &KivCustomWaitingBox::hide);
    hide();
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool KivCustomWaitingBox::isRunning() const
{
    return m_running;
}

void KivCustomWaitingBox::setProgress(float ratio, bool download)
{
    Q_UNUSED(download)
    m_text = QString::number(static_cast<int>(ratio * 100.0f));
}

void KivCustomWaitingBox::show()
{
    QWidget *owner = parentWidget();
    if (owner)
        resize(owner->size());
    QWidget::show();
    raise();
    if (owner)
        owner->installEventFilter(this);
    // An earlier frame timer is killed first, so repeated show calls never run two timers at once.
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    m_timerId = startTimer(kFrameIntervalMs, Qt::CoarseTimer);
    m_running = true;
}

void KivCustomWaitingBox::hide()
{
    if (QWidget *owner = parentWidget())
        owner->removeEventFilter(this);
    m_running = false;
    QWidget::hide();
}

bool KivCustomWaitingBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // The box stays at the parent's top-left with the parent's size, so it keeps covering the
        // whole parent.
        move(0, 0);
        resize(static_cast<QResizeEvent *>(event)->size());
    }
    return QWidget::eventFilter(watched, event);
}

void KivCustomWaitingBox::timerEvent(QTimerEvent *event)
{
    // Ticks from any other timer are ignored.
    if (event->timerId() != m_timerId)
        return;
    // The frame is wrapped before the repaint request and advanced after it, so the painted cells
    // run from 1 to 11. At 11 the wrap gives 0 and the increment gives 1, so cell 0 is never
    // shown.
    m_frame = m_frame % kAnimatedCells;
    update();
    ++m_frame;
}

void KivCustomWaitingBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_background);
    painter.setBrush(QBrush(m_background, Qt::SolidPattern));
    painter.drawRect(0, 0, width(), height());

    const int cellWidth = m_sprites.width() / kColumns;
    const int cellHeight = m_sprites.height() / kRows;
    // Cell n sits at column n % 6 of row n / 6, so cell 11 is column 5 of row 1.
    const QRect source((m_frame % kColumns) * cellWidth, (m_frame / kColumns) * cellHeight, cellWidth, cellHeight);
    const QRect target((width() - cellWidth) / 2, (height() - cellHeight) / 2, cellWidth, cellHeight);
    painter.drawPixmap(target, m_sprites, source);

    if (!m_text.isEmpty()) {
        painter.setPen(QColor(QStringLiteral("#666666")));
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QFontMetrics metrics(font());
        const int w = metrics.horizontalAdvance(m_text);
        const int h = metrics.height();
        // The number is centred on the widget using the widget's own font metrics.
        painter.drawText(QRectF((width() - w) / 2, (height() - h) / 2, w, h), m_text, QTextOption());
    }
}
