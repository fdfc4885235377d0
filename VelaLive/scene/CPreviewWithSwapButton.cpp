/*
 * Extends the preview with a floating, checkable button that swaps the co-host's video and the
 * main source in the engine. The button is a separate frameless tool window, and the room record
 * holds a swap handler that points back at this preview through a guarded pointer. A click on the
 * button and a call through the room's handler both end in toggleSwap. toggleSwap syncs the
 * button, flips the room's swapped flag and reorders the two sources. Moving the mouse shows the
 * button and starts a one-second hide timer; the button stays while the pointer is over it.
 */
#include "CPreviewWithSwapButton.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"

#include <QPointer>

namespace {

// The handler the room record holds; it knows its preview, so that the
// preview can tell its own handler from another one.
struct SwapHandler {
    // Becomes null when the preview is destroyed, so a stale handler does nothing instead of
    // calling freed memory.
    QPointer<CPreviewWithSwapButton> preview;
    void operator()(bool checked) const
    {
        if (preview)
            preview->toggleSwap(checked);
    }
};

} // namespace

CPreviewWithSwapButton::CPreviewWithSwapButton(QWidget* parent)
    : CPreviewBase(parent)
{
    GEosSubscribe("refreshMaskData", this, SLOT(slotRefreshMaskData(const QVariantList &)));
    setSwapButtonEnabled(true);
    setMouseTracking(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &CPreviewWithSwapButton::slotHideSwapButton);
}

CPreviewWithSwapButton::~CPreviewWithSwapButton()
{
    // The room record must not call a destroyed preview.
    std::function<void(bool)>& handler = CRoomInfo::instance()->previewSwapHandler;
    // target returns null when the room holds another kind of callable, and the pointer comparison
    // leaves another preview's handler in place.
    const SwapHandler* held = handler.target<SwapHandler>();
    if (held && held->preview == this)
        handler = nullptr;
}

void CPreviewWithSwapButton::setSwapButtonEnabled(bool on)
{
    if (!on) {
        m_swapButton.reset();
        return;
    }
    if (m_swapButton)
        return;
    m_swapButton = std::make_unique<QPushButton>();
    // A top-level window with no parent can float above the native surface the engine paints,
    // which a child widget could not.
    m_swapButton->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_swapButton->setAttribute(Qt::WA_TranslucentBackground);
    m_swapButton->setCheckable(true);
    m_swapButton->resize(30, 30);
    m_swapButton->setObjectName(QStringLiteral("PreviewWidthSwapButton"));
    const SwapHandler handler{this};
    CRoomInfo::instance()->previewSwapHandler = handler;
    // The lambda copies the handler, so a click after the preview is gone is ignored through the
    // guarded pointer.
    connect(m_swapButton.get(), &QPushButton::clicked, this, [handler](bool checked) { handler(checked); });
    m_swapButton->move(mapToGlobal(QPoint(0, 0)));
    m_swapButton->raise();
}

void CPreviewWithSwapButton::toggleSwap(bool checked)
{
    if (m_swapButton)
        m_swapButton->setChecked(checked);
    CRoomInfo* room = CRoomInfo::instance();
    room->setPreviewSwapped(!room->previewSwapped());
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    QByteArray coHost;
    QByteArray main;
    // The source list ends at the first null name; coHost gets the co-host source, and main gets
    // the last other source in engine order.
    for (int index = 0;; ++index) {
        const char* name = engine->getSourceNameAt(index);
        if (!name)
            break;
        if (qstrcmp(name, CBroadcastEngine::kCoHostSource) == 0)
            coHost = name;
        else
            main = name;
    }
    // The argument order is chosen by checked, so checked puts the co-host first.
    if (checked)
        engine->swapSources(coHost.constData(), main.constData());
    else
        engine->swapSources(main.constData(), coHost.constData());
}

void CPreviewWithSwapButton::mouseMoveEvent(QMouseEvent* event)
{
    CPreviewBase::mouseMoveEvent(event);
    if (!m_swapButton || !CRoomInfo::instance()->coHostVideoShown())
        return;
    m_swapButton->show();
    m_swapButton->raise();
    // Restarting on every move keeps the button up while the pointer moves; mouse tracking set in
    // the constructor delivers moves with no button pressed.
    m_hideTimer.start(1000);
}

void CPreviewWithSwapButton::slotHideSwapButton()
{
    if (!m_swapButton)
        return;
    if (m_swapButton->underMouse())
        QTimer::singleShot(1000, this, &CPreviewWithSwapButton::slotHideSwapButton);
    else
        m_swapButton->hide();
}

void CPreviewWithSwapButton::slotRefreshMaskData(const QVariantList&)
{
    if (!m_swapButton)
        return;
    // Places the button 10 pixels in from the preview's top-left corner on screen.
    m_swapButton->move(mapToGlobal(QPoint(10, 10)));
    m_swapButton->raise();
}
