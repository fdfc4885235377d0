// The picture side of the mixer: the main scene composed into one picture on
// a dark background, which becomes both the mixer's frame and what the
// render window shows. No camera or screen is captured: sources are boxes at
// their place with their names, pictures come from their files, text sources
// show their text and pushed sources their latest frame.

#include "Engine.h"
#include "SourcePlacement.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Background of the composed picture and of the bars around the canvas in the render window.
constexpr QRgb kBackground = qRgb(30, 34, 42);
// Fill for a source box that has no picture: no pushed frame, or a picture file that is unreadable
// or empty.
constexpr QRgb kBoxFill = qRgb(52, 60, 76);
constexpr QRgb kBoxEdge = qRgb(120, 140, 170);
constexpr QRgb kTextColor = qRgb(235, 235, 235);
// Without an explicit request, at most one present per 200 ms, so at most five a second.
constexpr auto kPresentPeriod = std::chrono::milliseconds(200);

// Snapshot of one visible, non-audio source, copied while m_mutex is held so that decoding and
// painting can run after the lock is released.
struct Drawn {
    std::string label;
    Vela::VelaSourceType kind = Vela::SourceNone;
    Vela::SourceTransform transform{};
    std::string imageFile;
    std::string text;
    // A width of 0 means the source has no pushed frame to draw; composePicture sets both sizes
    // only together with video.
    int videoWidth = 0;
    int videoHeight = 0;
    // Holding the shared pointer keeps the planes alive even if the pushed entry is replaced or
    // erased while the picture is drawn.
    std::shared_ptr<const std::vector<uint8_t>> video; // packed I420 of a pushed source
};

// Clamps before narrowing, so out-of-range results saturate instead of wrapping: -40 becomes 0 and
// 300 becomes 255.
uint8_t clampByte(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

// Expects the Y plane (width*height bytes), then U, then V, each chroma plane at half size rounded
// up. For 5x3, cw=3 and ch=2, so U starts at byte 15, V at byte 21, and the caller must supply at
// least 27 bytes.
QImage fromI420(const std::vector<uint8_t>& planes, int width, int height)
{
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    const uint8_t* py = planes.data();
    const uint8_t* pu = py + size_t(width) * size_t(height);
    const uint8_t* pv = pu + size_t(cw) * size_t(ch);
    QImage out(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Limited-range BT.601 in 8-bit fixed point: luma is offset by 16 and chroma by 128,
            // and the coefficients are scaled by 256.
            const int c = py[size_t(y) * size_t(width) + size_t(x)] - 16;
            // Each chroma sample covers a 2x2 block of pixels, so both coordinates are halved.
            const size_t at = size_t(y / 2) * size_t(cw) + size_t(x / 2);
            const int d = pu[at] - 128;
            const int e = pv[at] - 128;
            // The +128 rounds before the shift. For Y=16 and U=V=128, every channel is 128>>8=0,
            // which is black. For Y=235, 298*219+128=65390, and 65390>>8=255, which is white.
            row[x] = qRgb(clampByte((298 * c + 409 * e + 128) >> 8), clampByte((298 * c - 100 * d - 208 * e + 128) >> 8),
                          clampByte((298 * c + 516 * d + 128) >> 8));
        }
    }
    return out;
}

// Text needs the fonts of a GUI application; without one only shapes are drawn.
bool canDrawText()
{
    // inherits() checks the class name through the meta-object. A plain QCoreApplication, or no
    // application at all, gives false.
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->inherits("QGuiApplication");
}

// The font scales with the canvas: canvasHeight/30, held to 11..32 px. A 720 px canvas gives 24
// px; a 1080 px canvas would give 36 and is held at 32.
void drawLabel(QPainter& painter, const QRect& box, const QString& name, int canvasHeight)
{
    QFont font;
    font.setPixelSize(std::clamp(canvasHeight / 30, 11, 32));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // The name is shortened to fit the box less 16 px of margin; std::max keeps the width from
    // going negative for boxes narrower than 16 px.
    const QString shown = metrics.elidedText(name, Qt::ElideRight, std::max(0, box.width() - 16));
    // The label rectangle sits 4 px in from the box's left edge, just above its bottom edge, with
    // 8 px of horizontal and 4 px of vertical padding around the text.
    const QRect label(box.left() + 4, box.bottom() - 4 - metrics.height() - 4, metrics.horizontalAdvance(shown) + 8,
                      metrics.height() + 4);
    // The translucent black backing (alpha 160) keeps the label readable over any picture.
    painter.fillRect(label, QColor(0, 0, 0, 160));
    painter.setPen(QColor(kTextColor));
    painter.drawText(label, Qt::AlignCenter, shown);
}

QRect toRect(const SourcePlacement::Rect& r)
{
    // Each field is rounded on its own with lround, which rounds halves away from zero: x=10.5
    // becomes 11.
    return QRect(int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.width)), int(std::lround(r.height)));
}

// Where a picture of that size goes in its box, as the placement's codes say.
QRect pictureRect(const QRect& box, const Vela::SourceTransform& t, const QSize& content)
{
    // A null picture passes a 0x0 content size; where the picture lands for that size is decided
    // by SourcePlacement::picture.
    const SourcePlacement::Rect area{double(box.x()), double(box.y()), double(box.width()), double(box.height())};
    return toRect(SourcePlacement::picture(area, t, content.width(), content.height()));
}

void drawText(QPainter& painter, const QRect& box, const QString& text)
{
    QFont font;
    // The text size follows the box: a quarter of its height, held to 10..200 px. A 200 px tall
    // box gives 50 px text.
    font.setPixelSize(std::clamp(box.height() / 4, 10, 200));
    painter.setFont(font);
    painter.setPen(QColor(kTextColor));
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
}

} // namespace

// Results are cached per path, failures included. An unreadable file is stored as a null image, so
// it is logged and loaded only once. An empty path gives a null image with no log.
QImage Engine::sourceImage(const std::string& path)
{
    auto cached = m_imageCache.find(path);
    if (cached != m_imageCache.end())
        return cached->second;
    QImage image;
    if (!path.empty() && !image.load(QString::fromStdString(path)))
        log("mixer: cannot read the picture \"" + path + "\"");
    m_imageCache[path] = image;
    return image;
}

// Returns false and keeps m_picture untouched when nothing that affects drawing has changed.
// Otherwise it snapshots the sources under m_mutex, paints without the lock, replaces m_picture
// and returns true.
bool Engine::composePicture(int width, int height)
{
    std::vector<Drawn> drawn;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The key holds the canvas size and, in layer order, every drawn property of each visible
        // non-audio source. A property left out of the key would not trigger a redraw, and
        // reordering sources changes the key.
        std::ostringstream key;
        key << width << 'x' << height;
        for (const SceneSource& src : m_main) {
            if (!src.visible || src.isAudio())
                continue;
            const Vela::SourceTransform& t = src.transform;
            key << '\n' << src.name << '\t' << src.displayName << '\t' << int(src.kind) << '\t' << t.x << ',' << t.y
                << ',' << t.width << ',' << t.height << ',' << t.fitMode << ',' << t.anchor << '\t' << src.imageFile
                << '\t' << src.text;
            auto pushed = m_pushedVideo.find(src.name);
            if (pushed != m_pushedVideo.end())
                key << '\t' << pushed->second.generation;
        }
        if (key.str() == m_pictureKey)
            return false;
        m_pictureKey = key.str();
        // Uses the same filter as the key loop, so the drawn list matches exactly the sources the
        // key describes.
        for (const SceneSource& src : m_main) {
            if (!src.visible || src.isAudio())
                continue;
            Drawn d;
            // The label falls back to the internal name when no display name is set.
            d.label = src.displayName.empty() ? src.name : src.displayName;
            d.kind = src.kind;
            d.transform = src.transform;
            d.imageFile = src.imageFile;
            d.text = src.text;
            auto pushed = m_pushedVideo.find(src.name);
            // The picture is shared, not copied: the lock that the program's
            // own calls take is never held while its pixels are read.
            if (pushed != m_pushedVideo.end() && pushed->second.width > 0 && pushed->second.planes) {
                d.videoWidth = pushed->second.width;
                d.videoHeight = pushed->second.height;
                d.video = pushed->second.planes;
            }
            drawn.push_back(std::move(d));
        }
    }

    // A fresh image at the requested size on every redraw; nothing from the previous picture is
    // reused.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(kBackground);
    QPainter painter(&picture);
    // Checked once per composition instead of once per source.
    const bool withText = canDrawText();
    // Index 0 is the bottom layer, so later sources cover earlier ones.
    for (const Drawn& d : drawn) {
        const Vela::SourceTransform& t = d.transform;
        // Transforms are fractions of the canvas. On 1280x720, t={0.25,0.5,0.5,0.5} gives the box
        // (320,360,640,360).
        const QRect box(int(std::lround(t.x * width)), int(std::lround(t.y * height)),
                        int(std::lround(t.width * width)), int(std::lround(t.height * height)));
        // isEmpty is true when width or height is 0 or less, so such sources draw nothing, not
        // even a label.
        if (box.isEmpty())
            continue;
        // Text sources get no fill, outline or label. Without a GUI application they draw nothing.
        if (d.kind == Vela::SourceText) {
            if (withText)
                drawText(painter, box, QString::fromStdString(d.text));
            continue;
        }
        QImage content;
        // A pushed frame takes precedence over the picture file, even for a picture source. Other
        // kinds without a pushed frame leave content null.
        if (d.videoWidth > 0)
            content = fromI420(*d.video, d.videoWidth, d.videoHeight);
        else if (d.kind == Vela::SourcePicture)
            content = sourceImage(d.imageFile);
        const QRect shown = pictureRect(box, t, content.size());
        // A source with nothing to show is drawn as a filled box at its placed rectangle.
        if (content.isNull())
            painter.fillRect(shown, QColor(kBoxFill));
        else
            painter.drawImage(shown, content);
        painter.setPen(QPen(QColor(kBoxEdge), 2));
        painter.setBrush(Qt::NoBrush);
        // The 2 px pen is inset by 1 px, so the outline stays inside the shown rectangle and does
        // not spill into neighbouring sources.
        painter.drawRect(shown.adjusted(1, 1, -1, -1));
        if (withText)
            drawLabel(painter, shown, QString::fromStdString(d.label), height);
    }
    // The painter is ended before the image is handed on, so m_picture never takes an image that
    // is still being painted.
    painter.end();
    m_picture = picture;
    return true;
}

// Writes NV12: a full-size Y plane, then interleaved U,V pairs at half vertical resolution. The
// caller sizes frame for m_picture's dimensions. Chroma comes from the top-left pixel of each 2x2
// block, not an average, and on an odd width the last column gets no chroma pair.
void Engine::writeNv12(std::vector<uint8_t>& frame) const
{
    const int width = m_picture.width();
    const int height = m_picture.height();
    uint8_t* luma = frame.data();
    uint8_t* chroma = luma + size_t(width) * size_t(height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(m_picture.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = row[x];
            // BT.601 limited range: black (0,0,0) gives 16, and white gives ((220*255+128)>>8)+16
            // = 219+16 = 235.
            luma[size_t(y) * size_t(width) + size_t(x)] =
                uint8_t(((66 * qRed(p) + 129 * qGreen(p) + 25 * qBlue(p) + 128) >> 8) + 16);
        }
        // Only even rows produce chroma, which halves the vertical chroma resolution as NV12
        // requires.
        if ((y & 1) == 0) {
            uint8_t* out = chroma + size_t(y / 2) * size_t(width);
            for (int x = 0; x + 1 < width; x += 2) {
                const QRgb p = row[x];
                // U is written first, then V. A gray pixel has zero sums, so both come out as 128.
                out[x] = uint8_t(((-38 * qRed(p) - 74 * qGreen(p) + 112 * qBlue(p) + 128) >> 8) + 128);
                out[x + 1] = uint8_t(((112 * qRed(p) - 94 * qGreen(p) - 18 * qBlue(p) + 128) >> 8) + 128);
            }
        }
    }
}

// Reads the window state under m_mutex and consumes the one-shot present request. It then
// throttles, rebuilds m_shown only when the picture changed or the window size differs, publishes
// a copy for renderedPicture, and hands m_shown to the presenter.
void Engine::presentPicture(std::chrono::steady_clock::time_point now, bool changed)
{
    int window = 0;
    int width = 0;
    int height = 0;
    bool asked = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        window = m_renderWindow;
        width = m_renderWidth;
        height = m_renderHeight;
        asked = m_presentNow;
        // The request is consumed here even when the early return below skips the present because
        // there is no window size or no picture yet.
        m_presentNow = false;
    }
    // Recorded before the early returns, so a change that arrives while throttled is still shown
    // at the next present.
    if (changed)
        m_shownStale = true;
    if (width <= 0 || height <= 0 || m_picture.isNull())
        return;
    // A few pictures a second, and one at once when the window was just given.
    if (!asked && now < m_nextPresent)
        return;
    // The next deadline counts from this present: presenting at 0 ms means no unrequested present
    // before 200 ms.
    m_nextPresent = now + kPresentPeriod;
    if (m_shownStale || m_shown.size() != QSize(width, height)) {
        // When the sizes match, the composed picture is shown as is, with no scaling.
        if (m_picture.size() == QSize(width, height)) {
            m_shown = m_picture;
        } else {
            // The canvas keeps its proportions in the window, with bars around it.
            const QRect placed =
                toRect(SourcePlacement::canvasInWindow(width, height, m_picture.width(), m_picture.height()));
            m_shown = QImage(width, height, QImage::Format_RGB32);
            m_shown.fill(kBackground);
            QPainter painter(&m_shown);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(placed, m_picture);
        }
        m_shownStale = false;
    }
    {
        std::lock_guard<std::mutex> lock(m_renderMutex);
        // A copy for readers on other threads under m_renderMutex; the count lets a reader tell a
        // new present from one it has already seen.
        m_rendered = m_shown;
        ++m_renderedCount;
    }
    // The id is truncated to 32 bits and then widened, so a negative int such as -1 becomes
    // 4294967295, not a sign-extended 64-bit value.
    m_presenter.present(uint64_t(uint32_t(window)), m_shown);
}

QImage Engine::renderedPicture(int* count)
{
    std::lock_guard<std::mutex> lock(m_renderMutex);
    // count is optional; pass null to get only the picture.
    if (count)
        *count = m_renderedCount;
    return m_rendered;
}

std::vector<uint8_t> Engine::lastMaskPixels()
{
    std::lock_guard<std::mutex> lock(m_renderMutex);
    // Returns a copy of the bytes stored by setMaskData, read under the same mutex that guards
    // them.
    return m_maskPixels;
}
