/*
 * Runs the panel that lists the engine's sources and creates new ones. updateSources is the single
 * rebuild: it clears the list and walks the engine's sources by index, adding a row for each kind
 * in kindLabels. Area sources get an on-screen CAreaCaptureFrame held in areaFrames, and media
 * sources get an entry in mediaWindows, both keyed by source name. New sources come from the
 * camera button and two pop-up menus, pass through createSource and get a row only when accepted.
 * Engine and notifier messages either trigger rebuilds or drop the frame and media window of a
 * removed source.
 */
#include "sourceManagerWidget.h"

#include "CAreaCaptureFrame.h"
#include "CBroadcastEngine.h"
#include "CMediaSettingWindow.h"
#include "CModalMessageBox.h"
#include "CRoomInfo.h"
#include "CSourceSettingWindow.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "SourceMenu.h"
#include "SourcePropertiesBox.h"
#include "VisibilityItemWidget.h"
#include "ui_sourceManagerWidget.h"

#include <VideoSourceProperty.h>

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QMenu>

// These are the kinds that get a row in the list; updateSources skips a source of any other kind.
const QList<QPair<QString, Vela::VelaSourceType>> sourceManagerWidget::kindLabels{
    {QStringLiteral("文本"), Vela::SourceText},       {QStringLiteral("图片"), Vela::SourcePicture},
    {QStringLiteral("多媒体"), Vela::SourceMedia},    {QStringLiteral("网络流"), Vela::SourceNetStream},
    {QStringLiteral("显示器"), Vela::SourceMonitor},  {QStringLiteral("区域捕获"), Vela::SourceArea},
    {QStringLiteral("窗口"), Vela::SourceWindow},     {QStringLiteral("视频设备"), Vela::SourceCamera},
};

namespace {

bool hasLabel(Vela::VelaSourceType kind)
{
    for (const auto &label : sourceManagerWidget::kindLabels)
        if (label.second == kind)
            return true;
    return false;
}

// %1 is the normal picture and %3 the hover picture, which the flag sets either as border-image or
// as background.
QString buttonLook(const QString &background, const QString &hover, bool hoverAsBorderImage)
{
    return QStringLiteral("QPushButton{border:none;background:url(%1);}QPushButton:hover{%2:url(%3);}")
        .arg(background, hoverAsBorderImage ? QStringLiteral("border-image") : QStringLiteral("background"), hover);
}

} // namespace

sourceManagerWidget::sourceManagerWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::sourceManagerWidget>())
{
    ui->setupUi(this);

    m_shareMenu = new QMenu(this);
    // Each action creates a source named after its text, numbered if that name is already taken.
    const auto addShare = [this](const QString &text, Vela::VelaSourceType kind) {
        connect(m_shareMenu->addAction(text), &QAction::triggered, this,
                [this, text, kind] { createSource(kind, uniqueSourceName(text)); });
    };
    addShare(tr("allWinShare"), Vela::SourceMonitor);
    addShare(tr("areaShare"), Vela::SourceArea);
    addShare(tr("windowShare"), Vela::SourceWindow);

    m_mediaMenu = new QMenu(this);
    const auto addMedia = [this](const QString &text, Vela::VelaSourceType kind) {
        // The menu text is padded with spaces, but the source name comes from the bare text.
        connect(m_mediaMenu->addAction(QLatin1Char(' ') + text + QLatin1Char(' ')), &QAction::triggered, this,
                [this, text, kind] { createSource(kind, uniqueSourceName(text)); });
    };
    addMedia(tr("picture"), Vela::SourcePicture);
    addMedia(tr("midea"), Vela::SourceMedia);

    connect(ui->videosMenuBtn, &QPushButton::clicked, this, &sourceManagerWidget::createVideoSource);
    connect(ui->shareWindowMenuBtn, &QPushButton::clicked, this, &sourceManagerWidget::popupShareMenu);
    connect(m_shareMenu, &QMenu::aboutToHide, this, [this] {
        menuClosed(ui->shareWindowMenuBtn, m_shareMenuArmed,
                   buttonLook(QStringLiteral(":/newMac/Resources/newMac/windowShare.png"),
                              QStringLiteral(":/newMac/Resources/newMac/windowShare_hover.png"), true));
    });
    connect(ui->mutilmediaMenuBtn, &QPushButton::clicked, this, &sourceManagerWidget::popupMediaMenu);
    connect(m_mediaMenu, &QMenu::aboutToHide, this, [this] {
        menuClosed(ui->mutilmediaMenuBtn, m_mediaMenuArmed,
                   buttonLook(QStringLiteral(":/newMac/Resources/newMac/multiMedia.png"),
                              QStringLiteral(":/newMac/Resources/newMac/multiMedia_hover.png"), true));
    });

    // The engine reports on its own thread, so the call arrives queued.
    connect(CBroadcastEngine::instance(), SIGNAL(signalLoadSources()), this, SLOT(loadSources()));
    // A preview update rebuilds the list; a removal drops the removed source's frame and media
    // window.
    GEosSubscribe("notifyUpdateSource", this, SLOT(updateSourcesFromPreview(const QVariantList &)));
    GEosSubscribe("notifyRemoveSource", this, SLOT(slotReceiveSourceRemove(const QVariantList &)));
}

sourceManagerWidget::~sourceManagerWidget()
{
    // The frames are windows of their own, the media windows children of the
    // main window: neither goes with the panel by itself.
    qDeleteAll(areaFrames);
    qDeleteAll(mediaWindows);
}

QString sourceManagerWidget::uniqueSourceName(const QString &base)
{
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    QString candidate = base;
    // Counts up until the engine knows no source by that name: with "camara" and "camara 1" taken,
    // the result is "camara 2". With no engine, the base is returned as it is.
    for (int n = 1; engine && engine->hasSource(candidate.toUtf8().constData()); ++n)
        candidate = QStringLiteral("%1 %2").arg(base).arg(n);
    return candidate;
}

void sourceManagerWidget::updateSources()
{
    ui->sources->clear();
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    // The walk ends at the first index that has no type or no name.
    for (int index = 0;; ++index) {
        Vela::VelaSourceType kind = engine->getSourceTypeAt(index);
        if (kind == Vela::SourceNone)
            break;
        const QString name = QString::fromUtf8(engine->getSourceNameAt(index));
        if (name.isEmpty())
            break;
        const QByteArray utf8 = name.toUtf8();
        // Media that is not a local file is shown as a network stream.
        if (kind == Vela::SourceMedia && !engine->isLocalMedia(utf8.constData()))
            kind = Vela::SourceNetStream;
        // An area source found in the engine gets its frame here if it has none yet.
        if (kind == Vela::SourceArea && !areaFrames.contains(name))
            createAreaCaptureFrame(name);
        if (hasLabel(kind))
            addRow(kind, name);
    }
}

void sourceManagerWidget::addRow(Vela::VelaSourceType kind, const QString &name)
{
    // Every row goes in at the top: the topmost source comes first.
    auto *item = new QListWidgetItem;
    // Each row is inserted at the top, so the engine's last index ends up first in the list.
    ui->sources->insertItem(0, item);
    qDebug() << "source rows:" << ui->sources->count();
    auto *row = new VisibilityItemWidget(kind, name, ui->sources);
    row->setMediaWindows(&mediaWindows);
    // Any action on a row rebuilds the whole list.
    connect(row, &VisibilityItemWidget::signalSourceAction, this, &sourceManagerWidget::updateSources);
    row->setListItem(item);
    item->setSizeHint(QSize(row->sizeHint().width(), 40));
    ui->sources->setItemWidget(item, row);
}

void sourceManagerWidget::loadSources()
{
    // The rebuild is queued, while addDefaultCamera runs at once and may rebuild directly first.
    QMetaObject::invokeMethod(this, "updateSources", Qt::QueuedConnection);
    addDefaultCamera();
}

void sourceManagerWidget::addDefaultCamera()
{
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    // A camera is added only when the engine has none.
    if (!engine || engine->getCameraCount() > 0)
        return;
    const QByteArray name = uniqueSourceName(tr("camara")).toUtf8();
    VideoSourceProperty::create(name.constData(), true);
    updateSources();
    // The new camera is moved with MoveFitKeepAspect after the list has been rebuilt.
    engine->moveSource(name.constData(), Vela::MoveFitKeepAspect);
}

void sourceManagerWidget::createVideoSource()
{
    createSource(Vela::SourceCamera, uniqueSourceName(tr("camara")));
}

void sourceManagerWidget::createSource(Vela::VelaSourceType type, QString strSourceName)
{
    bool accepted = false;
    if (type == Vela::SourceMedia) {
        MediaWindowEntry *entry = MediaWindowEntry::keptOrNew(mediaWindows, strSourceName);
        // run() reports whether the user accepted the media window.
        accepted = entry->run();
        // The entry may have gone while the window ran (the source was removed).
        if (!accepted && mediaWindows.value(strSourceName) == entry)
            removeMediaWindow(strSourceName);
    } else {
        SourcePropertiesBox box;
        auto *window = new CSourceSettingWindow(box.overlay());
        box.host(window);
        // The settings window is hosted in the box's overlay. An area source is accepted as soon
        // as it exists, without running the box, and gets its frame; any other kind is accepted
        // only when the box returns 1.
        if (!window->showSourceProperties(type, strSourceName)) {
            // The engine could not make the source: no window and no row for it.
            KivMessageBox::information(type == Vela::SourceWindow ? tr("Window capture is not available here.")
                                                                  : tr("This source cannot be added here."),
                                       this);
        } else if (type == Vela::SourceArea) {
            accepted = true;
            createAreaCaptureFrame(strSourceName);
        } else {
            accepted = box.run() == 1;
        }
    }
    // Only an accepted source gets a row; a failed or cancelled one leaves the list as it was,
    // though the viewport is still repainted.
    if (accepted)
        addRow(type, strSourceName);
    ui->sources->viewport()->update();
}

void sourceManagerWidget::createAreaCaptureFrame(QString strSourceName)
{
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    // The array stays all zeros unless the engine fills it; the four values are read as x, y,
    // width and height.
    int rect[4] = {0, 0, 0, 0};
    engine->getAreaCaptureRect(strSourceName.toUtf8().constData(), rect);
    // A frame left behind would stay on the screen with nobody to close it.
    removeAreaFrame(strSourceName);
    // With no parent, the frame is its own top-level window, owned through areaFrames.
    auto *frame = new CAreaCaptureFrame(engine, nullptr);
    frame->setResizable(true);
    areaFrames.insert(strSourceName, frame);
    frame->setSourceName(strSourceName);
    frame->setCaptureRect(QRect(rect[0], rect[1], rect[2], rect[3]));
    frame->show();
}

void sourceManagerWidget::removeAreaFrame(const QString &name)
{
    // An absent name takes a null pointer, and deleting that does nothing.
    delete areaFrames.take(name);
}

void sourceManagerWidget::removeMediaWindow(const QString &name)
{
    delete mediaWindows.take(name);
}

void sourceManagerWidget::slotReceiveSourceRemove(const QVariantList &params)
{
    // The source name is the first item, and an empty message is ignored; the list itself is not
    // rebuilt here.
    if (params.isEmpty())
        return;
    const QString name = params.first().toString();
    removeAreaFrame(name);
    removeMediaWindow(name);
}

void sourceManagerWidget::updateSourcesFromPreview(const QVariantList &)
{
    updateSources();
}

VisibilityItemWidget *sourceManagerWidget::item2Widget(QListWidgetItem *item)
{
    // Returns null for a null item or for an item whose widget is not a VisibilityItemWidget.
    return item ? qobject_cast<VisibilityItemWidget *>(ui->sources->itemWidget(item)) : nullptr;
}

void sourceManagerWidget::on_sources_itemDoubleClicked(QListWidgetItem *item)
{
    if (VisibilityItemWidget *row = item2Widget(item))
        row->loadProperites();
}

void sourceManagerWidget::on_sources_customContextMenuRequested(QPoint pos)
{
    // The menu opens only over a row, but once it closes it acts on the current item.
    if (!ui->sources->itemAt(pos))
        return;
    const SourceMenu::Entry chosen = SourceMenu::exec();
    // The list may have been rebuilt while the menu was open.
    VisibilityItemWidget *row = item2Widget(ui->sources->currentItem());
    if (!row)
        return;
    switch (chosen) {
    case SourceMenu::Delete:
        // An area source's on-screen frame is removed together with the source.
        if (row->sourceKind() == Vela::SourceArea)
            removeAreaFrame(row->sourceName());
        row->delSource();
        break;
    case SourceMenu::Up:
        // Moving up is done here on the engine and followed by a full rebuild; the other moves are
        // left to the row.
        if (IBroadcastEngine *engine = CBroadcastEngine::engine())
            engine->moveSource(row->sourceName().toUtf8().constData(), Vela::MoveUp);
        updateSources();
        break;
    case SourceMenu::Down:
        row->moveDown();
        break;
    case SourceMenu::Top:
        row->moveToTop();
        break;
    case SourceMenu::Bottom:
        row->moveToBottom();
        break;
    case SourceMenu::Fit:
        row->fitToScreen();
        break;
    case SourceMenu::Properties:
        row->loadProperites();
        break;
    case SourceMenu::None:
        break;
    }
}

void sourceManagerWidget::popupMenu(QPushButton *button, QMenu *menu, bool &armed, const QString &pressedLook,
                                    int rise)
{
    // The click that closed the menu only re-arms it.
    if (!armed) {
        // menuClosed leaves armed false when the pointer was on the button as the menu closed, so
        // that click's own clicked signal lands here and the next click opens the menu.
        armed = true;
        return;
    }
    button->setStyleSheet(pressedLook);
    // exec blocks until the menu closes. The menu's top-left is placed rise pixels above the
    // button's top-left: 100 for the share menu and 75 for the media menu.
    menu->exec(button->mapToGlobal(QPoint(0, -rise)));
}

void sourceManagerWidget::menuClosed(QPushButton *button, bool &armed, const QString &look)
{
    button->setStyleSheet(look);
    // A close by a click on the button itself must not reopen the menu.
    armed = !button->rect().contains(button->mapFromGlobal(QCursor::pos()));
}

void sourceManagerWidget::popupShareMenu()
{
    // A screen or an area may be shared once under its own name; windows any number of times.
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    const QList<QAction *> entries = m_shareMenu->actions();
    // The condition i + 1 < size leaves the last action, window sharing, always enabled. Each
    // other entry is disabled while the engine has a source whose name is exactly that entry's
    // text.
    for (int i = 0; i + 1 < entries.size(); ++i)
        entries[i]->setEnabled(!(engine && engine->hasSource(entries[i]->text().toUtf8().constData())));
    popupMenu(ui->shareWindowMenuBtn, m_shareMenu, m_shareMenuArmed,
              buttonLook(QStringLiteral(":/newMac/Resources/newMac/windowShare_UP.png"),
                         QStringLiteral(":/newMac/Resources/newMac/windowShare_UP_hover.png"), false),
              100);
}

void sourceManagerWidget::popupMediaMenu()
{
    popupMenu(ui->mutilmediaMenuBtn, m_mediaMenu, m_mediaMenuArmed,
              buttonLook(QStringLiteral(":/newMac/Resources/newMac/multiMedia_Up.png"),
                         QStringLiteral(":/newMac/Resources/newMac/multiMedia_Up_hover.png"), true),
              75);
}
