/*
 * Sets up the native surface that the engine draws the composed picture into, paints only a dark
 * background into it when the windowing system uncovers it, and passes mouse input to the engine.
 * The engine gets the widget's window id and size in device pixels once the widget is visible, and
 * it gets a desktop mask record that is rebuilt whenever the widget's screen place or size
 * changes. The widget keeps ownership of the mask pixels the engine reads. It swaps its image only
 * after the engine holds the new record, and on destruction it withdraws pixels the engine still
 * points at. A right click on a source runs that source's menu.
 */
#include "CPreviewBase.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "DesktopComposition.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "SourceMenu.h"
#include "SourcePropertiesBox.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

// Shared by every preview: only the first preview ever shown schedules slotSetRenderWindow from
// showEvent, and later previews never do.
bool CPreviewBase::s_renderWindowAttached = false;

namespace {

const QColor kBackground(30, 34, 42);

// Left button becomes 0 and any other button 1; the position is in widget coordinates.
std::unique_ptr<Vela::PreviewMouseEvent> mouseRecord(const QMouseEvent* event)
{
    auto record = std::make_unique<Vela::PreviewMouseEvent>();
    record->button = event->button() == Qt::LeftButton ? 0 : 1;
    const Qt::KeyboardModifiers held = event->modifiers();
    // Only one modifier held alone is mapped, so Shift together with Control gives 0, the same as
    // no modifier.
    record->modifiers = held == Qt::ShiftModifier ? 2 : held == Qt::ControlModifier ? 4 : held == Qt::AltModifier ? 8 : 0;
    record->x = event->pos().x();
    record->y = event->pos().y();
    return record;
}

} // namespace

CPreviewBase::CPreviewBase(QWidget* parent)
    : QWidget(parent)
{
    // The engine draws here; Qt must never paint over its picture.
    setUpdatesEnabled(false);
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_OpaquePaintEvent);
    watchExposure();
    // The 100 ms poll catches moves of the widget on screen, which no resize event reports.
    connect(&m_refreshTimer, &QTimer::timeout, this, &CPreviewBase::refreshMaskData);
    m_refreshTimer.start(100);
}

CPreviewBase::~CPreviewBase()
{
    // The engine must not read pixels that go with this widget.
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine || !m_handedOver)
        return;
    std::shared_ptr<Vela::_MaskData> current;
    engine->getMaskData(current);
    // Withdraws only when the engine's current record still points at this widget's image, so it
    // leaves alone a record another widget handed over after this one.
    if (current && current->bits == m_maskImage.constBits()) {
        // Copies the last handed-over record with a null pointer and zero bytes, so the engine
        // keeps the geometry but has no pixels to read after m_maskImage is freed.
        auto withdrawn = std::make_shared<Vela::_MaskData>(*m_handedOver);
        withdrawn->byteCount = 0;
        withdrawn->bits = nullptr;
        engine->setMaskData(withdrawn);
    }
}

QPaintEngine* CPreviewBase::paintEngine() const
{
    return nullptr;
}

void CPreviewBase::slotSetRenderWindow()
{
    if (!isVisible()) {
        // The engine needs a mapped native window, so the call reschedules itself until the widget
        // is visible, with no limit on retries.
        QTimer::singleShot(20, this, &CPreviewBase::slotSetRenderWindow);
        return;
    }
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    // Example: 640x360 logical pixels at ratio 1.5 gives 960x540 device pixels.
    const QSize pixels = size() * qreal(devicePixelRatio());
    engine->setRenderWindow(int(winId()), pixels.width(), pixels.height());
    engine->updatePreview();
}

void CPreviewBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchExposure();
    // The flag is set before the timer fires, so showing the widget again never attaches it twice.
    if (!s_renderWindowAttached) {
        s_renderWindowAttached = true;
        QTimer::singleShot(20, this, &CPreviewBase::slotSetRenderWindow);
    }
}

void CPreviewBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    CRoomInfo::instance()->setPreviewSize(width(), height());
    // The call_once flag lives in each widget, so each preview sends the delayed document-mode
    // notice once, on its first resize.
    std::call_once(m_firstResize, [this] {
        if (CRoomInfo::instance()->isDocumentMode())
            QTimer::singleShot(600, this, [] { GEosNotify("showVideoDevice", QVariantList()); });
    });
    paintBackground();
    refreshMaskData();
}

void CPreviewBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
}

void CPreviewBase::paintBackground()
{
    // repaint runs paintEvent synchronously, so the fill happens while updates are briefly
    // enabled.
    setUpdatesEnabled(true);
    repaint();
    setUpdatesEnabled(false);
}

bool CPreviewBase::event(QEvent* event)
{
    // A new native window (after a change of parent) needs watching again.
    if (event->type() == QEvent::WinIdChange)
        watchExposure();
    return QWidget::event(event);
}

void CPreviewBase::watchExposure()
{
    QWindow* window = windowHandle();
    // Does nothing before a native window exists or when the same window is already watched, so
    // calling it from the constructor, showEvent and WinIdChange installs at most one filter per
    // window.
    if (!window || window == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window;
    window->installEventFilter(this);
}

bool CPreviewBase::eventFilter(QObject* watched, QEvent* event)
{
    // Whatever the windowing system uncovered is dark until the engine draws.
    if (watched == m_watchedWindow && event->type() == QEvent::Expose)
        QTimer::singleShot(0, this, &CPreviewBase::paintBackground);
    return QWidget::eventFilter(watched, event);
}

void CPreviewBase::refreshMaskData()
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    // In document mode no mask is built or handed over.
    if (!engine || CRoomInfo::instance()->isDocumentMode())
        return;
    const QPoint p = mapToGlobal(pos());
    const int x = p.x() - 5;
    const int y = p.y() - 7;
    const bool composition = isDesktopCompositionEnabled();
    // The engine's record is only read: it may point at the image this widget
    // is about to replace.
    std::shared_ptr<Vela::_MaskData> current;
    engine->getMaskData(current);
    // Returns without rebuilding when the engine's record already matches the composition flag,
    // origin and size, so the 100 ms poll costs one query while nothing moves.
    if (current && current->composition == composition && current->x == x && current->y == y
        && current->width == width() && current->height == height())
        return;

    QImage image(width(), height(), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        QFont font;
        font.setPixelSize(100);
        painter.setFont(font);
        painter.setPen(Qt::red);
        const QFontMetrics metrics(font);
        const QString text = tr("Desktop");
        const int textWidth = metrics.horizontalAdvance(text);
        const int textHeight = metrics.height();
        // Centers the text. Example: width 800 and text width 400 give a left edge of (800 - 400)
        // / 2 = 200; the rect keeps the full width and height from there.
        painter.drawText(QRectF(QRect((width() - textWidth) / 2, (height() - textHeight) / 2, width(), height())),
                         text, QTextOption());
    }
    auto record = std::make_shared<Vela::_MaskData>();
    record->composition = composition;
    record->x = x;
    record->y = y;
    record->width = width();
    record->height = height();
    record->byteCount = int(image.sizeInBytes());
    // The engine gets a raw pointer into the image's buffer, so the image must outlive the record;
    // m_maskImage keeps the buffer alive after this function returns.
    record->bits = image.bits();
    engine->setMaskData(record);
    // Only now may the pixels of the previous record go.
    m_maskImage = image;
    m_handedOver = record;
}

void CPreviewBase::mousePressEvent(QMouseEvent* event)
{
    const auto record = mouseRecord(event);
    QString name;
    bool hit = false;
    if (IBroadcastEngine* engine = CBroadcastEngine::engine()) {
        // The engine returns the name of the source under the pointer, or null when none is hit.
        const char* found = engine->previewMousePress(record.get());
        hit = found != nullptr;
        name = QString::fromUtf8(found);
    }
    // A right click opens the menu only on a hit source, and never on the co-host source.
    if (event->button() == Qt::RightButton && hit && name != QLatin1String(CBroadcastEngine::kCoHostSource))
        runSourceMenu(name);
    QWidget::mousePressEvent(event);
}

void CPreviewBase::mouseReleaseEvent(QMouseEvent* event)
{
    const auto record = mouseRecord(event);
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->previewMouseRelease(record.get());
    QWidget::mouseReleaseEvent(event);
}

void CPreviewBase::mouseMoveEvent(QMouseEvent* event)
{
    const auto record = mouseRecord(event);
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->previewMouseMove(record.get());
    QWidget::mouseMoveEvent(event);
}

void CPreviewBase::runSourceMenu(const QString& name)
{
    const SourceMenu::Entry chosen = SourceMenu::exec();
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (chosen == SourceMenu::None || !engine)
        return;
    const QByteArray utf8 = name.toUtf8();
    switch (chosen) {
    case SourceMenu::Delete:
        // The question box is modal and runs its own event loop, so the engine is fetched again
        // afterwards instead of reusing the pointer from before it.
        if (KivMessageBox::question(tr("Sure to delete ") + name + tr(" ?"), nullptr, QString(), false, false)
            != KivMessageBox::Ok)
            return;
        if (!(engine = CBroadcastEngine::engine()))
            return;
        engine->removeSource(utf8.constData());
        GEosNotifyValue("notifyUpdateSource", QVariant());
        GEosNotify("notifyRemoveSource", QVariantList{name});
        break;
    case SourceMenu::Up:
    case SourceMenu::Down:
    case SourceMenu::Top:
    case SourceMenu::Bottom:
        // The order operations 0 to 3 go in the order of these entries.
        engine->moveSource(utf8.constData(), chosen - SourceMenu::Up);
        GEosNotifyValue("notifyUpdateSource", QVariant());
        break;
    case SourceMenu::Fit:
        // Fitting changes no order, so unlike the order moves it sends no notifyUpdateSource.
        engine->moveSource(utf8.constData(), Vela::MoveFitKeepAspect);
        break;
    case SourceMenu::Properties: {
        const int kind = engine->getSourceType(utf8.constData());
        // Media sources are opened through the loadProperties notification; every other kind opens
        // the generic properties box.
        if (kind == Vela::SourceMedia)
            GEosNotify("loadProperties", QVariantList{name});
        else
            runSourcePropertiesBox(kind, name);
        break;
    }
    case SourceMenu::None:
        break;
    }
}
