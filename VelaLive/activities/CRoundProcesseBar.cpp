/*
 * Paints the roll call's result ring by hand. Each paint recomputes its sizes from the current
 * side, fills a grey disc and draws an orange sector for the share read from the stored text. It
 * then covers the middle with a white disc and writes the share above its caption.
 */
#include "CRoundProcesseBar.h"

#include <QPainter>

namespace {
const int kSide = 90;
// Twelve o'clock in sixteenths of a degree.
const int kTopAngle = 90 * 16;
}

CRoundProcesseBar::CRoundProcesseBar(QWidget *parent)
    : QProgressBar(parent)
    , m_percentText(QStringLiteral("50"))
{
    // A fixed 90 by 90 side gives the ring, the white middle and both text rows the positions
    // worked out below.
    setFixedSize(kSide, kSide);
}

CRoundProcesseBar::~CRoundProcesseBar() = default;

void CRoundProcesseBar::setPercentText(const QString &text)
{
    m_percentText = text;
    repaint();
}

void CRoundProcesseBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    const int w = width();
    const int h = height();
    m_halfSide = qMin(w, h) / 2;
    m_innerRadius = 0.7 * m_halfSide;
    m_ringWidth = 0.3 * m_innerRadius;

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#dddddd")));
    painter.drawEllipse(QRectF(0, 0, w, h));
    painter.restore();

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#ff7250")));
    m_frame = QRectF(0, 0, w, h);
    // Text that is not a number reads as 0 and leaves no orange sector.
    const double value = m_percentText.toFloat();
    // Negative spans run clockwise.
    const int span = int((360 - value / 100 * 360 - 360) * 16);
    // Worked: 25 gives a span of -1440, a quarter turn clockwise from twelve o'clock; 100 gives
    // the full circle.
    painter.drawPie(m_frame, kTopAngle, span);
    painter.restore();

    // With side 90 the ring width is 9.45, so p and d are 80 and the normalized rectangle runs
    // from 10 to 80: a white disc 70 across inside a 10 pixel band.
    const int p = int(m_frame.width() - m_ringWidth);
    const int d = int(m_frame.height() - m_ringWidth);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(QPointF(p, d), QPointF(w - p, h - d)).normalized());
    painter.restore();

    painter.save();
    painter.setOpacity(1);
    painter.setPen(QColor(QStringLiteral("#ff7250")));
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    // Moving the bottom edge shifts each text's centre: this rectangle spans y -10 to 80, centred
    // at 35, and the caption's spans 30 to 80, centred at 55.
    painter.drawText(QRectF(QPointF(p, d), QPointF(w - p, h - d - 20)).normalized(), Qt::AlignCenter,
                     QStringLiteral("%1%").arg(m_percentText));
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRectF(QPointF(p, d), QPointF(w - p, h - d + 20)).normalized(), Qt::AlignCenter,
                     QObject::tr("rollcall percent"));
    painter.restore();
}
