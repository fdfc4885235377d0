/*
 * Builds one drawing record at most once: each builder checks that the record is unbuilt and its
 * sizes are usable, creates the matching shape item for painting and erasing, and stores compact
 * draw data whose coordinates are fractions of the overlay or, for text, of the base size. Each
 * build takes a fresh draw id, which drawId then reports. Painting, hit testing and selection go
 * to the shape item, and before any build they do nothing, never hit and report unselected.
 */
#include "VelaRunoPixmap.h"

#include "DrawData.h"
#include "VelaRunoLines.h"
#include "VelaRunoPIE.h"
#include "VelaRunoRect.h"
#include "VelaRunoText.h"

#include <QDebug>
#include <QJsonObject>

namespace {

// Page records write every coordinate with four decimals.
const int kDecimals = 4;

QString fraction(double value, double divisor)
{
    // e.g. x 480 on an overlay 1920 wide is written as the fraction 0.25.
    return DrawData::coordinate(value / divisor, kDecimals);
}

} // namespace

VelaRunoPixmap::VelaRunoPixmap(int baseWidth, int baseHeight, QObject *parent)
    : QObject(parent)
    , m_baseSize(baseWidth, baseHeight)
    , m_textBaseSize(baseWidth, baseHeight)
{
}

VelaRunoPixmap::~VelaRunoPixmap() = default;

void VelaRunoPixmap::setDocId(const QString &docId)
{
    m_docId = docId;
}

void VelaRunoPixmap::setPageNum(int page)
{
    m_pageNum = page;
}

bool VelaRunoPixmap::canBuild(const QSize &overlaySize) const
{
    // A built record refuses every builder, so its data and draw id stay those of the first build.
    if (m_drawn) {
        qDebug("curr pixmap is drawd");
        return false;
    }
    // Coordinates are divided by both sizes: an empty one has no scale.
    if (m_baseSize.isEmpty()) {
        qDebug("baseSize must setup");
        return false;
    }
    if (overlaySize.isEmpty()) {
        qDebug("overlay size is empty");
        return false;
    }
    return true;
}

void VelaRunoPixmap::store(const QJsonObject &object)
{
    m_drawData = DrawData::compact(object);
    // drawLines sets the same flag itself, since it stores compactShape output directly.
    m_drawn = true;
}

// e.g. line size 3 drawn on a 960-wide overlay for a 1920 base gives thickness 6.
int VelaRunoPixmap::scaledThickness(int lineSize, const QSize &overlaySize) const
{
    // The line width is scaled from the overlay to the base size.
    return int(double(lineSize) * m_baseSize.width() / overlaySize.width());
}

void VelaRunoPixmap::storeShape(DrawData::Type type, const QSize &overlaySize, int lineSize, const QColor &color,
                                const QJsonValue &draw)
{
    // The draw id is made at the moment the shape is stored.
    store(DrawData::shape(type, m_pageNum, scaledThickness(lineSize, overlaySize), color, m_docId, makeDrawId(),
                          m_baseSize.width(), m_baseSize.height(), draw));
}

bool VelaRunoPixmap::drawLines(const QList<QPoint> &points, const QSize &overlaySize, int lineSize,
                               const QColor &color)
{
    if (!canBuild(overlaySize))
        return false;
    // The item keeps the raw overlay points; the stored data gets them as fractions of the overlay
    // width and height.
    m_item.reset(new VelaRunoLines(points, overlaySize, lineSize, color, m_baseSize.width(), m_baseSize.height()));
    const int thickness = scaledThickness(lineSize, overlaySize);
    m_drawData = DrawData::compactShape(DrawData::Polyline, m_pageNum, thickness, color, m_docId, makeDrawId(),
                                        m_baseSize.width(), m_baseSize.height(),
                                        DrawData::pointList(points, overlaySize.width(), overlaySize.height(),
                                                            kDecimals));
    m_drawn = true;
    qDebug() << "VelaRunoPixmap::drawLines end" << m_drawData.size() << "bytes";
    return true;
}

bool VelaRunoPixmap::drawRect(int x, int y, int width, int height, const QSize &overlaySize, int lineSize,
                              const QColor &color)
{
    if (!canBuild(overlaySize))
        return false;
    const int ow = overlaySize.width();
    const int oh = overlaySize.height();
    m_item.reset(new VelaRunoRect(x, y, width, height, ow, oh, lineSize, color, m_baseSize.width(),
                                  m_baseSize.height()));
    // Width and height are fractions too, of the overlay width and height respectively.
    const QJsonObject draw{{QStringLiteral("x"), fraction(x, ow)},
                           {QStringLiteral("y"), fraction(y, oh)},
                           {QStringLiteral("width"), fraction(width, ow)},
                           {QStringLiteral("height"), fraction(height, oh)}};
    storeShape(DrawData::Rectangle, overlaySize, lineSize, color, draw);
    return true;
}

bool VelaRunoPixmap::drawEllipse(int centerX, int centerY, int radiusX, int radiusY, const QSize &overlaySize,
                                 int lineSize, const QColor &color)
{
    if (!canBuild(overlaySize))
        return false;
    const int ow = overlaySize.width();
    const int oh = overlaySize.height();
    m_item.reset(new VelaRunoPIE(centerX, centerY, radiusX, radiusY, ow, oh, lineSize, color, m_baseSize.width(),
                                 m_baseSize.height()));
    // Viewers read the lower-right corner of the bounding square, not the centre.
    const QJsonObject draw{{QStringLiteral("x"), fraction(centerX + radiusX, ow)},
                           {QStringLiteral("y"), fraction(centerY + radiusY, oh)},
                           {QStringLiteral("widthRadius"), fraction(radiusX, ow)},
                           {QStringLiteral("heightRadius"), fraction(radiusY, oh)}};
    storeShape(DrawData::Ellipse, overlaySize, lineSize, color, draw);
    return true;
}

bool VelaRunoPixmap::drawText(const QRect &box, const QString &text, const QColor &color, int textSize)
{
    // The base size is checked against itself here, so only the drawn flag and an empty base size
    // refuse text.
    if (!canBuild(m_textBaseSize))
        return false;
    const int bw = m_textBaseSize.width();
    const int bh = m_textBaseSize.height();
    m_item.reset(new VelaRunoText(box.x(), box.y(), box.width(), box.height(), text, textSize, color, bw, bh));
    // Only x and y become fractions of the base size; width and height stay base pixels, and the
    // text size is stored both as size and as the thickness.
    const QJsonObject draw{{QStringLiteral("x"), fraction(box.x(), bw)},
                           {QStringLiteral("y"), fraction(box.y(), bh)},
                           {QStringLiteral("size"), textSize},
                           {QStringLiteral("label"), text},
                           {QStringLiteral("width"), box.width()},
                           {QStringLiteral("height"), box.height()}};
    store(DrawData::shape(DrawData::Text, m_pageNum, textSize, color, m_docId, makeDrawId(), bw, bh, draw));
    return true;
}

QString VelaRunoPixmap::makeDrawId()
{
    // Each call replaces the stored id, so drawId gives the id of the latest build.
    m_drawId = DrawData::makeDrawId();
    return m_drawId;
}

void VelaRunoPixmap::paint(const QRect &target, QPainter *painter)
{
    if (!m_item) {
        qDebug("paintItem null");
        return;
    }
    m_item->paint(target, painter);
}

bool VelaRunoPixmap::hitTest(const QSize &overlaySize, const QRect &box)
{
    return m_item && m_item->hitTest(overlaySize, box);
}

void VelaRunoPixmap::setSelected(bool selected)
{
    if (m_item)
        m_item->setSelected(selected);
}

bool VelaRunoPixmap::isSelected() const
{
    return m_item && m_item->isSelected();
}

int VelaRunoPixmap::colorToInt(const QColor &color)
{
    return DrawData::colorToInt(color);
}
