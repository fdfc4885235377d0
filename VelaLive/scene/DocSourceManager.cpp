/*
 * Keeps the document view's single main source and switches it. switchSource removes the previous
 * template source and tears down the area frame, desktop bar or media pair that went with it.
 * createSource then makes the new source by building its property editor or opening its dialog,
 * shows and fits it, and the switched callback runs. Three subscribed notifications resize the
 * area capture, swap a device or file into the current source, and put back a swapped preview.
 * Property dialogs for other sources open on request, and their sources are removed afterwards
 * unless held.
 */
#include "DocSourceManager.h"

#include "CAreaCaptureFrame.h"
#include "CBroadcastEngine.h"
#include "CMediaSettingWindow.h"
#include "CModalMessageBox.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "CSourceSettingWindow.h"
#include "DocSourceMenuWidget.h"
#include "GEosObserverScheduler.h"
#include "SourcePropertiesBox.h"
#include "VelaRunoMessage.h"
#include "desktopShareWidget.h"

#include <QCursor>

namespace {

// "640x480" -> (640, 480); an empty or bad part gives 0.
QSize parseSize(const QString &text)
{
    // Text with no 'x' is all width: "1280" gives (1280, 0).
    const int cut = text.indexOf(QLatin1Char('x'));
    const QString width = cut < 0 ? text : text.left(cut);
    const QString height = cut < 0 ? QString() : text.mid(cut + 1);
    return QSize(width.toInt(), height.toInt());
}

} // namespace

DocSourceManager::DocSourceManager(QWidget *parent)
    : QWidget(parent)
{
    GEosSubscribe("notifyChangeSrc", this, SLOT(notifyChangeSrc(QVariantList)));
    GEosSubscribe("setAreaCaptureRect", this, SLOT(setAreaRectWH(QVariantList)));
    GEosSubscribe("mevoz_source_remove", this, SLOT(slotMediaSourceRemove(QVariantList)));
    readOutputSize();

    m_menu.setObjectName(QStringLiteral("AnnocementMore"));
    m_menuWidget = new DocSourceMenuWidget(&m_menu);
    connect(m_menuWidget, &DocSourceMenuWidget::sourceChange, this, &DocSourceManager::onMenuSourceChange);
    connect(&m_menu, &QMenu::aboutToHide, this, &DocSourceManager::checkPopupArming);
    connect(m_menuWidget, &DocSourceMenuWidget::showSourceSettingWnd, this, &DocSourceManager::slotShowSourceSettingWnd);
}

DocSourceManager::~DocSourceManager()
{
    // The frame is a window of its own; the media pair belongs to the overlay.
    deleteAreaFrame();
    releaseMedia();
}

void DocSourceManager::readOutputSize()
{
    CSettings *settings = CSettings::instance();
    // With proportion "custom" the size comes from CustomResolution, otherwise from Resolution. A
    // missing value parses to (0, 0), which makes createAreaFrame fall back to the engine's
    // capture rectangle.
    const QString proportion = settings->value(QStringLiteral("EncodeParam/Proportion"), QString()).toString();
    const QString key = proportion == QLatin1String("custom") ? QStringLiteral("EncodeParam/CustomResolution")
                                                               : QStringLiteral("EncodeParam/Resolution");
    const QSize size = parseSize(settings->value(key, QString()).toString());
    m_outputWidth = size.width();
    m_outputHeight = size.height();
}

void DocSourceManager::setSourceSwitchedCallback(std::function<void()> callback)
{
    // The callback is called at the end of every switch that gets that far; an empty function is
    // skipped.
    m_switchedCallback = std::move(callback);
}

void DocSourceManager::onMenuSourceChange(Vela::VelaSourceType type, const QString &srcName)
{
    // Listeners hear of the change before the switch runs.
    emit docSourceChange(type, srcName);
    switchSource(type, srcName, true);
}

void DocSourceManager::popupSourceMenu(QPoint globalPos)
{
    // A disarmed call only re-arms. After a press on the more button closes the menu, that
    // button's click lands here with the flag false, so the menu stays shut and the next click
    // opens it.
    if (!m_popupArmed) {
        m_popupArmed = true;
        return;
    }
    m_menu.exec(globalPos);
}

void DocSourceManager::checkPopupArming()
{
    QWidget *root = CRoomInfo::instance()->mainWidget();
    auto *more = root ? root->findChild<QWidget *>(QStringLiteral("pushButton_more")) : nullptr;
    // The press on the button closes the menu; its click must not open it again.
    m_popupArmed = !(more && more->rect().contains(more->mapFromGlobal(QCursor::pos())));
}

void DocSourceManager::hideVideoSource(bool hide)
{
    const QByteArray name = QObject::tr("vedio").toUtf8();
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    if (name.isEmpty() || !engine)
        return;
    engine->setSourceVisible(name.constData(), !hide);
}

void DocSourceManager::switchSource(Vela::VelaSourceType switchSrcID, QString srcName, bool isMinShow)
{
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    const QByteArray name = srcName.toUtf8();
    // A camera that exists but is switched off is not switched to; every other kind goes ahead.
    if (engine->hasSource(name.constData()) && !engine->getSourceState(name.constData())
        && switchSrcID == Vela::SourceCamera)
        return;

    CRoomInfo *room = CRoomInfo::instance();
    // A swapped preview is put back before the main source changes.
    if (room->previewSwapped() && room->previewSwapHandler)
        room->previewSwapHandler(false);

    if (!m_currentName.isEmpty())
        engine->removeTemplateSource(m_currentName.toUtf8().constData());

    QRect oldRegion;
    // An area source's rectangle is remembered before its frame goes, so the next area source
    // opens where the last one was.
    if (m_currentKind == Vela::SourceArea) {
        if (m_areaFrame)
            oldRegion = m_areaFrame->captureRect();
        deleteAreaFrame();
    }

    m_currentKind = switchSrcID;
    m_currentName = srcName;
    room->setMainSourceType(switchSrcID);
    VelaRunoMessageChangeLayout(true);

    if (m_desktopBar) {
        // The bar's own stop click leads here, so it goes once that click returns.
        m_desktopBar->close();
        m_desktopBar->deleteLater();
        m_desktopBar = nullptr;
    }

    // The media pair is kept only when switching to media, where createMedia replaces it anyway.
    if (switchSrcID != Vela::SourceMedia)
        releaseMedia();

    // createSource may run a dialog's own event loop. If this manager is destroyed meanwhile, the
    // guard stops the rest from touching its members.
    const QPointer<DocSourceManager> self(this);
    createSource(switchSrcID, srcName, isMinShow, oldRegion);
    if (!self)
        return;

    // The co-host source is raised above the new main source.
    if (IBroadcastEngine *current = CBroadcastEngine::engine())
        current->moveSource(CBroadcastEngine::kCoHostSource, Vela::MoveTop);
    if (m_switchedCallback)
        m_switchedCallback();
}

void DocSourceManager::createSource(Vela::VelaSourceType kind, const QString &name, bool isMinShow,
                                    const QRect &oldRegion)
{
    const QByteArray utf8 = name.toUtf8();
    switch (kind) {
    case Vela::SourceCamera:
    case Vela::SourceMonitor:
    case Vela::SourceArea: {
        {
            // Building the editors creates the source when it is missing.
            CSourceSettingWindow window(this);
            window.showSourceProperties(kind, name);
        }
        // The dialog is destroyed at the end of the block without closeSource, so the source it
        // created stays for the lines below.
        IBroadcastEngine *engine = CBroadcastEngine::engine();
        if (!engine)
            return;
        engine->showTemplateSource(utf8.constData(), true);
        engine->moveSource(utf8.constData(), Vela::MoveFitKeepAspect);
        // A monitor shown small gets the desktop-share bar, and the main window is asked to hide;
        // the bar is closed on the next switch.
        if (kind == Vela::SourceMonitor && isMinShow) {
            m_desktopBar = new desktopShareWidget(this);
            m_desktopBar->show();
            GEosNotify("showMainWindow", QVariantList{false});
        } else if (kind == Vela::SourceArea) {
            // switchSource has already deleted the old frame, so one is normally made here. A
            // remembered region overrides the computed one.
            if (!m_areaFrame)
                createAreaFrame(name);
            if (m_areaFrame && !oldRegion.isEmpty())
                m_areaFrame->setCaptureRect(oldRegion);
        }
        break;
    }
    case Vela::SourcePicture:
        createPicture(name);
        break;
    case Vela::SourceMedia:
        createMedia(name);
        break;
    default:
        break;
    }
}

void DocSourceManager::createPicture(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    // The box lives on the stack for this call, and the window is placed inside its overlay.
    SourcePropertiesBox box;
    auto *window = new CSourceSettingWindow(box.overlay());
    box.host(window);
    window->showSourceProperties(Vela::SourcePicture, name);
    if (IBroadcastEngine *engine = CBroadcastEngine::engine()) {
        engine->showTemplateSource(utf8.constData(), true);
        engine->moveSource(utf8.constData(), Vela::MoveFitKeepAspect);
        // Without a picture the presenter picks one now.
        if (QString::fromUtf8(engine->getImageFile(utf8.constData(), 0)).isEmpty())
            box.run();
    }
}

void DocSourceManager::createMedia(const QString &name)
{
    releaseMedia();
    // m_media owns the pair, which is replaced on each call.
    m_media.reset(MediaWindowEntry::create(name));
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    const QByteArray utf8 = name.toUtf8();
    engine->showTemplateSource(utf8.constData(), true);
    engine->moveSource(utf8.constData(), Vela::MoveFitKeepAspect);
    const QStringList playlist =
        QString::fromUtf8(engine->getMediaPlaylist(utf8.constData())).split(QLatin1Char('?'), Qt::SkipEmptyParts);
    const QString file = QString::fromUtf8(engine->getMediaFile(utf8.constData()));
    // Nothing to play: the presenter builds the list now; the pair stays.
    if (playlist.isEmpty() && (file.isEmpty() || file == QLatin1String("disable")))
        m_media->run();
}

void DocSourceManager::createAreaFrame(const QString &name)
{
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    QRect region;
    // With a known output size, the frame keeps m_areaRegion's top-left and takes the output size:
    // top-left (100, 50) and 1280x720 give (100, 50, 1280, 720). Otherwise the engine's stored x,
    // y, width and height are used.
    if (m_outputWidth != 0 && m_outputHeight != 0) {
        region = QRect(m_areaRegion.left(), m_areaRegion.top(), m_outputWidth, m_outputHeight);
    } else {
        int rect[4] = {0, 0, 0, 0};
        engine->getAreaCaptureRect(name.toUtf8().constData(), rect);
        region = QRect(rect[0], rect[1], rect[2], rect[3]);
    }
    // A frame left behind would stay on the screen with nobody to close it.
    deleteAreaFrame();
    // With no parent, the frame is a top-level window, and it is freed by deleteAreaFrame.
    auto *frame = new CAreaCaptureFrame(engine, nullptr);
    frame->setResizable(false);
    frame->clearHighlight();
    frame->setSourceName(name);
    frame->setCaptureRect(region);
    frame->show();
    m_areaFrame = frame;
}

void DocSourceManager::deleteAreaFrame()
{
    // Deleting a null frame does nothing, so this may be called whether or not a frame exists.
    delete m_areaFrame.data();
    m_areaFrame = nullptr;
}

void DocSourceManager::releaseMedia()
{
    m_media.reset();
}

void DocSourceManager::slotShowSourceSettingWnd(Vela::VelaSourceType type, QString srcName, bool bSelected)
{
    // Nothing opens without a type, a name and an engine.
    if (type == Vela::SourceNone || srcName.isEmpty() || !CBroadcastEngine::engine())
        return;
    if (type == Vela::SourceMedia)
        showMediaProperties(srcName, bSelected);
    else
        showSourceProperties(type, srcName, bSelected);
}

void DocSourceManager::showMediaProperties(const QString &name, bool bSelected)
{
    const QByteArray utf8 = name.toUtf8();
    // The pair is made again when it is missing or its window has gone.
    if (!m_media || !m_media->window) {
        releaseMedia();
        m_media.reset(MediaWindowEntry::create(name));
    }
    if (CModalMessageBox *overlay = m_media->box.overlay())
        overlay->show();
    // A source that is not held is hidden while its dialog runs and, once the dialog returns,
    // removed together with the media pair.
    if (!bSelected)
        CBroadcastEngine::engine()->setSourceVisible(utf8.constData(), false);
    const QPointer<DocSourceManager> self(this);
    m_media->run();
    // If the manager was destroyed while the dialog ran, nothing more is touched. A held source is
    // left as it is.
    if (!self || bSelected)
        return;
    if (IBroadcastEngine *engine = CBroadcastEngine::engine())
        engine->removeTemplateSource(utf8.constData());
    releaseMedia();
}

void DocSourceManager::showSourceProperties(Vela::VelaSourceType kind, const QString &name, bool bSelected)
{
    const QByteArray utf8 = name.toUtf8();
    SourcePropertiesBox box;
    auto *window = new CSourceSettingWindow(box.overlay());
    box.host(window);
    // Nothing runs when the editor built no rows.
    if (window->showSourceProperties(kind, name)) {
        // A source that is not held only exists while its properties are open.
        if (!bSelected)
            CBroadcastEngine::engine()->setSourceVisible(utf8.constData(), false);
        box.run();
        IBroadcastEngine *engine = CBroadcastEngine::engine();
        if (!bSelected && engine)
            engine->removeTemplateSource(utf8.constData());
    }
}

void DocSourceManager::setAreaRectWH(QVariantList args)
{
    // args carry the new output width, then height; fewer than two do nothing.
    if (args.size() < 2)
        return;
    m_outputWidth = args.at(0).toInt();
    m_outputHeight = args.at(1).toInt();
    if (m_currentKind == Vela::SourceArea) {
        // The frame is rebuilt at its current top-left with the new size; with no frame, it starts
        // at (0, 0).
        const QPoint topLeft = m_areaFrame ? m_areaFrame->captureRect().topLeft() : QPoint(0, 0);
        m_areaRegion = QRect(topLeft, QSize(m_outputWidth, m_outputHeight));
        deleteAreaFrame();
        createAreaFrame(m_currentName);
    }
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    // The current source is refitted whatever its kind.
    if (engine && !m_currentName.isEmpty())
        engine->moveSource(m_currentName.toUtf8().constData(), Vela::MoveFitKeepAspect);
}

void DocSourceManager::slotMediaSourceRemove(QVariantList)
{
    CRoomInfo *room = CRoomInfo::instance();
    // Only a swapped preview, and only while a main source is set, is put back.
    if (m_currentKind != Vela::SourceNone && room->previewSwapped() && room->previewSwapHandler)
        room->previewSwapHandler(false);
}

void DocSourceManager::notifyChangeSrc(QVariantList args)
{
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    // args are (kind, value); a notification for a kind other than the current one is ignored.
    if (args.size() < 2 || !engine || m_currentKind == Vela::SourceNone || args.at(0).toInt() != int(m_currentKind))
        return;
    const QByteArray name = m_currentName.toUtf8();
    const QByteArray value = args.at(1).toString().toUtf8();
    if (m_currentKind == Vela::SourceMedia) {
        // A media file equal to the current one is not set again, and nothing is committed.
        if (QByteArray(engine->getMediaFile(name.constData())) == value)
            return;
        engine->setMediaFile(name.constData(), value.constData());
    } else if (m_currentKind == Vela::SourceCamera) {
        // For a camera, the value is handed to the engine as its device.
        engine->setCameraDevice(name.constData(), value.constData());
    } else {
        // Other kinds take no change.
        return;
    }
    // The change is committed before the source is refitted.
    engine->commitSourceChange();
    engine->moveSource(name.constData(), Vela::MoveFitKeepAspect);
}

void DocSourceManager::openDialog(QVariantList)
{
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    // Only a current camera has its properties opened.
    if (engine && m_currentKind == Vela::SourceCamera)
        engine->showSourceProperties(m_currentName.toUtf8().constData());
}
