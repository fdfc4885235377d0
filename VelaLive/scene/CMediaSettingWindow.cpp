/*
 * A frameless settings dialog for one media source whose playlist, current file, play state and
 * play mode live in the engine. The window keeps copies of these in playlist, currentFile, playing
 * and playMode. Most edits first read the engine with loadFromEngine, then change the copies,
 * write them back with applyPlaylist and rebuild the rows with rebuildList. A refresh timer runs
 * while the list is non-empty. It updates the progress slider and, when a file reaches its end,
 * stops, repeats or moves on according to the mode. A notice beside the window reports a file the
 * engine gives no length for.
 */
#include "CMediaSettingWindow.h"

#include "ui_CMediaSettingWindow.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CSourceSettingController.h"
#include "KivFileDialog.h"
#include "KivMessageBox.h"
#include "mediaPlayWidget.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFileInfo>
#include <QHideEvent>
#include <QListWidgetItem>
#include <QScreen>
#include <QThread>
#include <QTimer>


namespace {

// Written to the engine as the file name to unload the current file, and held as currentFile
// whenever the playlist is empty.
const QString kNoFile = QStringLiteral("disable");
// Joins the playlist into the single string the engine stores and splits it again; names
// containing it are refused when adding.
const QChar kSeparator = QLatin1Char('?');
const int kRefreshMs = 200;
// The engine needs a moment between unloading a file and loading one.
const unsigned long kReloadPauseMs = 100;

IBroadcastEngine *engine()
{
    return CBroadcastEngine::engine();
}

// Builds normal, hover and disabled background images from one icon word. For example,
// "media_play" gives media_play_nor.png, media_play_hov.png and media_play_disabled.png.
QString iconStyle(const char *word)
{
    return QStringLiteral(
               "QToolButton{background-image: url(:/settings/Resources/settings/%1_nor.png);background-position:center;"
               "border:none;}QToolButton:hover{background-image: url(:/settings/Resources/settings/%1_hov.png);"
               "background-position: center;border:none;}QToolButton:disabled{background-image: "
               "url(:/settings/Resources/settings/%1_disabled.png);border:none;}")
        .arg(QLatin1String(word));
}

const QString &mediaFileFilter()
{
    // Built once, after the program's translation is installed.
    static const QString filter =
        QObject::tr("所有媒体文件") + QStringLiteral(" (*.mp4 *.ts *.mov *.flv *.mkv *.avi *.mp3 *.ogg *.aac *.wav *.gif *.webm);;")
        + QObject::tr("视频文件") + QStringLiteral(" (*.mp4 *.ts *.mov *.flv *.mkv *.avi *.gif *.webm);;")
        + QObject::tr("音频文件") + QStringLiteral(" (*.mp3 *.aac *.ogg *.wav);;") + QObject::tr("所有文件")
        + QStringLiteral("(*.*)");
    return filter;
}

} // namespace

CMediaSettingWindow::CMediaSettingWindow(QWidget *parent, const QString &name)
    : QDialog(parent)
    , ui(std::make_unique<Ui::CMediaSettingWindow>())
    , sourceName(name)
{
    ui->setupUi(this);
    m_controller = std::make_shared<CSourceSettingController>(nullptr, this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Connections fire in the order made, so one click hides the button, closes the window, then
    // shows the button again.
    connect(ui->closeBtn, &QPushButton::clicked, ui->closeBtn, &QWidget::hide);
    connect(ui->closeBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->closeBtn, &QPushButton::clicked, ui->closeBtn, &QWidget::show);
    connect(ui->addForEmptyBtn, &QPushButton::clicked, this, &CMediaSettingWindow::on_toolButton_add_clicked);
    refreshTimer = new QTimer(this);
    connect(refreshTimer, &QTimer::timeout, this, &CMediaSettingWindow::refresh);
    setStyleSheet(CSourceSettingController::windowStyleSheet());
    setObjectName(QStringLiteral("setting"));
    ui->listWidget->hide();
    ui->label_2->show();

    // The window always starts in list mode, whatever the source had.
    playing = false;
    // playMode indexes updateModeButton's words: 0 "single", 1 "single_recycle", 2
    // "media_recycle". Only mode 1 turns the engine's own loop on. At a file's end
    // refreshPlayingMedia stops in mode 0 and advances through the list in mode 2.
    playMode = 2;
    engine()->setMediaPlayMode(this->name().constData(), false);
    updateModeButton();

    CustomSlider *slider = ui->horizontalSlider_playProcess;
    connect(slider, &CustomSlider::costomSliderClicked, this, &CMediaSettingWindow::slider_progress_clicked);
    connect(slider, &QAbstractSlider::sliderMoved, this, &CMediaSettingWindow::slider_progress_moved);
    connect(slider, &QAbstractSlider::sliderReleased, this, &CMediaSettingWindow::slider_progress_released);
    ui->checkBox_isSave->hide();
}

CMediaSettingWindow::~CMediaSettingWindow()
{
    qDebug() << "CMediaSettingWindow::~CMediaSettingWindow";
    closeUnacceptedSource();
}

void CMediaSettingWindow::closeUnacceptedSource()
{
    // Only a window the presenter never accepted takes its new source with it;
    // an accepted source keeps its row and must stay in the engine.
    if (!CRoomInfo::instance()->isDocumentMode() && !everAccepted)
        m_controller->closeSource();
}

std::shared_ptr<CSourceSettingController> CMediaSettingWindow::controller() const
{
    return m_controller;
}

QByteArray CMediaSettingWindow::name() const
{
    // A new UTF-8 copy is made on each call, so name().constData() may only be used within the
    // statement that calls it.
    return sourceName.toUtf8();
}

void CMediaSettingWindow::setMediaFile(const QString &file)
{
    engine()->setMediaFile(name().constData(), file.toUtf8().constData());
}

void CMediaSettingWindow::setPaused(bool paused)
{
    engine()->setMediaPlayState(name().constData(), paused);
}

// Binds the window to a source and builds its property panel. On a later call only the panel is
// replaced, at height 152, and true is returned. The first call places the panel at 172 and sets
// up the bottom frame, rows and play button. It returns whether any property widgets were created.
bool CMediaSettingWindow::showSourceProperties(int kind, const QString &sourceNameToShow)
{
    sourceKind = kind;
    sourceName = sourceNameToShow;
    ui->titleLabel->setText(QStringLiteral("%1 \"%2\"").arg(QObject::tr("Properties"), sourceName));

    if (propertyPanel) {
        ui->verticalLayout_pre->removeWidget(propertyPanel);
        delete propertyPanel;
        m_controller->createPropertyWidgets(kind, sourceName);
        propertyPanel = m_controller->previewWidget();
        if (propertyPanel) {
            ui->verticalLayout_pre->addWidget(propertyPanel);
            propertyPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            propertyPanel->setFixedHeight(152);
            propertyPanel->show();
        }
        return true;
    }

    const auto widgets = m_controller->createPropertyWidgets(kind, sourceName);
    propertyPanel = m_controller->previewWidget();
    if (propertyPanel) {
        ui->verticalLayout_pre->addWidget(propertyPanel);
        propertyPanel->setFixedHeight(172);
        propertyPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        propertyPanel->show();
    }
    ui->frame_bottom->setVisible(!CRoomInfo::instance()->isDocumentMode() && playlist.isEmpty());
    rebuildList(true);
    updatePlayButton();

    IBroadcastEngine *e = engine();
    const QByteArray source = name();
    ui->checkBox_isSave->setChecked(e->getMediaSaveFlag(source.constData()));
    CSourceSettingController::bindMediaToOutputDevice();
    e->setSourceVisible(source.constData(), e->isSourceVisible(source.constData()));
    return !widgets.isEmpty();
}

// Reads the playlist, current file and play state from the engine, whose play state is true when
// paused. An empty engine playlist string leaves the window's copy unchanged. An empty playlist
// then forces currentFile to kNoFile and playing to false.
void CMediaSettingWindow::loadFromEngine()
{
    IBroadcastEngine *e = engine();
    const QByteArray source = name();
    currentFile.clear();
    const QString joined = QString::fromUtf8(e->getMediaPlaylist(source.constData()));
    if (!joined.isEmpty())
        playlist = joined.split(kSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    currentFile = QString::fromUtf8(e->getMediaFile(source.constData()));
    // A file that played to its end reads as paused on libobs, though nobody
    // paused it; taken as paused, the list would go on to a paused file and
    // stand on its first picture.
    playing = !e->getMediaPlayState(source.constData()) || fileAtEnd();
    if (playlist.isEmpty()) {
        currentFile = kNoFile;
        playing = false;
    }
    // rows is not rebuilt here, so the controls follow the rows of the last rebuild.
    setPlayControlsEnabled(!rows.isEmpty());
}

// Duration comes in milliseconds and position in seconds, so the division makes them comparable;
// 93500 ms gives 93, matching a position of 93. A zero length never counts as an end.
bool CMediaSettingWindow::fileAtEnd() const
{
    IBroadcastEngine *e = engine();
    const QByteArray source = name();
    const qint64 length = e->getMediaDuration(source.constData()) / 1000;
    return length != 0 && length == e->getMediaPosition(source.constData());
}

// Writes the play state, playlist and current file to the engine in that order, then rewinds the
// slider. With a one-entry list and keepFile false, the file is first unloaded and the engine
// given kReloadPauseMs before loading.
void CMediaSettingWindow::applyPlaylist(bool keepFile)
{
    setPaused(!playing);
    engine()->setMediaPlaylist(name().constData(), playlist.join(kSeparator).toUtf8().constData());
    if (playlist.size() == 1 && !keepFile) {
        setMediaFile(kNoFile);
        QThread::msleep(kReloadPauseMs);
    }
    setMediaFile(currentFile);
    ui->horizontalSlider_playProcess->setValue(0);
}

void CMediaSettingWindow::rebuildList(bool reload)
{
    // The rows go with their items; the list widget deletes them later, so a
    // row whose button started this rebuild finishes its click safely.
    ui->listWidget->clear();
    rows.clear();
    if (reload)
        loadFromEngine();
    updateRefreshTimer();
    if (playlist.isEmpty()) {
        ui->listWidget->hide();
        ui->listEmptyHint->show();
        setPlayControlsEnabled(false);
        return;
    }
    ui->listWidget->show();
    ui->listEmptyHint->hide();
    const bool documentMode = CRoomInfo::instance()->isDocumentMode();
    // A row's state is chosen in order: Missing if the file is absent, else Invalid if the engine
    // rejects it, else Current if it is currentFile, else Normal. The Current row is also
    // selected. In document mode audio entries get false as setData's last argument.
    for (int i = 0; i < playlist.size(); ++i) {
        const QString &path = playlist.at(i);
        auto *item = new QListWidgetItem;
        ui->listWidget->insertItem(i, item);
        auto *row = new mediaPlayWidget(ui->listWidget);
        int state = mediaPlayWidget::Normal;
        if (!fileExists(path))
            state = mediaPlayWidget::Missing;
        else if (!engine()->isValidMediaFile(name().constData(), path.toUtf8().constData()))
            state = mediaPlayWidget::Invalid;
        else if (path == currentFile)
            state = mediaPlayWidget::Current;
        row->setData(path, i + 1, state, !(documentMode && isAudioFile(path)));
        connect(row, &mediaPlayWidget::sigStartPlay, this, &CMediaSettingWindow::handleStartPlay);
        connect(row, &mediaPlayWidget::sigDeleteFile, this, &CMediaSettingWindow::handleDeleteFile);
        connect(row, &mediaPlayWidget::sigPictureSettingClicked, this,
                &CMediaSettingWindow::handlePicutreSettingClicked);
        item->setSizeHint(QSize(340, 28));
        ui->listWidget->setItemWidget(item, row);
        rows.append(row);
        if (state == mediaPlayWidget::Current)
            ui->listWidget->setCurrentItem(item);
    }
    setPlayControlsEnabled(!rows.isEmpty());
}

// An already running timer is left alone, so its phase is kept.
void CMediaSettingWindow::updateRefreshTimer()
{
    if (playlist.isEmpty())
        refreshTimer->stop();
    else if (!refreshTimer->isActive())
        refreshTimer->start(kRefreshMs);
}

// Starts with the interval last set and leaves a running timer untouched; unlike
// updateRefreshTimer it does not check for an empty playlist.
void CMediaSettingWindow::restartRefreshTimer()
{
    if (!refreshTimer->isActive())
        refreshTimer->start();
}

// An empty list always shows the play icon, since playing is forced off first.
void CMediaSettingWindow::updatePlayButton()
{
    if (playlist.isEmpty())
        playing = false;
    ui->toolButton_play->setStyleSheet(iconStyle(playing ? "media_stop" : "media_play"));
}

void CMediaSettingWindow::updateModeButton()
{
    // playMode must stay within 0 to 2 to index this array; on_toolButton_mode_clicked wraps it
    // with % 3.
    static const char *const words[] = {"single", "single_recycle", "media_recycle"};
    ui->toolButton_mode->setStyleSheet(iconStyle(words[playMode]));
}

void CMediaSettingWindow::setPlayControlsEnabled(bool enabled)
{
    ui->toolButton_play->setEnabled(enabled);
    ui->toolButton_mode->setEnabled(enabled);
    ui->horizontalSlider_playProcess->setEnabled(enabled);
}

bool CMediaSettingWindow::fileExists(const QString &path)
{
    return QFileInfo::exists(path);
}

bool CMediaSettingWindow::isAudioFile(const QString &path)
{
    static const QStringList suffixes = {QStringLiteral("MP3"), QStringLiteral("WMA"), QStringLiteral("WAV"),
                                         QStringLiteral("APE"), QStringLiteral("FLAC"), QStringLiteral("AAC"),
                                         QStringLiteral("OGG")};
    // The suffix is compared case-insensitively, so "song.Mp3" counts, while a name without a dot
    // has an empty suffix and does not.
    return !path.isEmpty() && suffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

void CMediaSettingWindow::on_toolButton_add_clicked()
{
    const QStringList chosen =
        KivFileDialog::getOpenFileNames(nullptr, QObject::tr("Open File"), QString(), mediaFileFilter());
    if (chosen.isEmpty())
        return;
    // "?" joins the engine's list, so a name holding one would split in two.
    QStringList files;
    QStringList refused;
    for (const QString &file : chosen)
        (file.contains(kSeparator) ? refused : files).append(file);
    if (!refused.isEmpty()) {
        KivMessageBox::information(
            QObject::tr("These files cannot be added because their names contain \"?\":\n%1")
                .arg(refused.join(QLatin1Char('\n'))),
            this, true);
    }
    // A single file already listed changes nothing, and the engine is not touched; with several
    // files, duplicates are skipped one by one below.
    if (files.isEmpty() || (files.size() == 1 && playlist.contains(files.first())))
        return;
    // Reads the engine first so the additions extend its current list rather than a stale copy.
    loadFromEngine();
    for (const QString &file : files) {
        if (!playlist.contains(file))
            playlist.append(file);
    }
    applyPlaylist(false);
    rebuildList(false);
    setPlayControlsEnabled(true);
}

// Empties the list in the engine, unloads the file and sets the picture of the source named
// pictureSourceName to kNoFile.
void CMediaSettingWindow::on_toolButton_clear_clicked()
{
    playlist.clear();
    currentFile = kNoFile;
    playing = false;
    updatePlayButton();
    applyPlaylist(false);
    rebuildList(true);
    setPlayControlsEnabled(false);
    if (pictureSourceName.isEmpty())
        pictureSourceName = QObject::tr("meida");
    engine()->setMediaPicture(pictureSourceName.toUtf8().constData(), kNoFile.toUtf8().constData());
}

// When the current file is deleted, the entry after it becomes current, wrapping to the first, and
// playback is paused. Deleting entry 3 of 3 makes entry 1 current, and deleting the only entry
// empties the list.
void CMediaSettingWindow::handleDeleteFile(const QString &path)
{
    loadFromEngine();
    if (path == currentFile) {
        if (playlist.size() <= 1) {
            playlist.clear();
            currentFile = kNoFile;
        } else {
            const int k = playlist.indexOf(currentFile);
            if (k < 0) {
                currentFile.clear();
                playlist.clear();
            } else {
                playlist.removeAt(k);
                currentFile = playlist.at(k < playlist.size() ? k : 0);
                playing = false;
            }
        }
    } else {
        playlist.removeOne(path);
    }
    // keepFile true loads the new current file without unloading first, even when one entry
    // remains.
    applyPlaylist(true);
    rebuildList(false);
}

void CMediaSettingWindow::handleStartPlay(const QString &path)
{
    const QByteArray source = name();
    // Rows match playlist entries by index, so playlist.value(i) is row i's file. A Missing or
    // Invalid state overrides the Current or Normal state set just before.
    for (int i = 0; i < rows.size(); ++i) {
        mediaPlayWidget *row = rows.at(i);
        if (row->filePath() == path)
            row->setState(mediaPlayWidget::Current);
        else if (row->filePath() == currentFile)
            row->setState(mediaPlayWidget::Normal);
        if (!fileExists(row->filePath()))
            row->setState(mediaPlayWidget::Missing);
        else if (!engine()->isValidMediaFile(source.constData(), playlist.value(i).toUtf8().constData()))
            row->setState(mediaPlayWidget::Invalid);
    }
    currentFile = path;
    playing = true;
    setPaused(false);
    setMediaFile(path);
    updatePlayButton();
}

// Toggles play. Resuming at position 0 or at the end reloads the current file so it starts over.
// With no current file, or kNoFile, the first entry is loaded and its row marked Current.
void CMediaSettingWindow::on_toolButton_play_clicked()
{
    IBroadcastEngine *e = engine();
    const QByteArray source = name();
    playing = !playing;
    const qint64 length = e->getMediaDuration(source.constData()) / 1000;
    const int position = e->getMediaPosition(source.constData());
    qDebug() << "duration" << length << "cur" << position;
    if (!currentFile.isEmpty() && playing && (position == length || position == 0)) {
        // Unloading and loading the file again starts it from the beginning.
        setMediaFile(kNoFile);
        QThread::msleep(kReloadPauseMs);
        setMediaFile(currentFile);
        QThread::msleep(kReloadPauseMs);
    }
    updatePlayButton();
    if ((currentFile.isEmpty() || currentFile.contains(kNoFile)) && !playlist.isEmpty()) {
        currentFile = playlist.first();
        setMediaFile(currentFile);
        setPaused(!playing);
        if (!rows.isEmpty())
            rows.first()->setState(mediaPlayWidget::Current);
    }
    setPaused(!playing);
    restartRefreshTimer();
}

// Cycles 0→1→2→0, passing true to setMediaPlayMode only for mode 1.
void CMediaSettingWindow::on_toolButton_mode_clicked()
{
    playMode = (playMode + 1) % 3;
    engine()->setMediaPlayMode(name().constData(), playMode == 1);
    updateModeButton();
}

void CMediaSettingWindow::refresh()
{
    // Skipped while the slider is dragged, so the timer does not move the handle under the cursor.
    if (dragging || !engine())
        return;
    refreshPlaySlider();
    refreshPlayingMedia();
}

void CMediaSettingWindow::refreshPlaySlider()
{
    IBroadcastEngine *e = engine();
    if (!e)
        return;
    const QByteArray source = name();
    const qint64 duration = e->getMediaDuration(source.constData());
    // A zero duration means the engine holds no readable file, so playback is stopped and the
    // length display is reset.
    if (duration == 0) {
        playing = false;
        updatePlayButton();
        setPaused(true);
        durationSeconds = 0;
        // Whether or not it was playing: libobs reads a file it could not
        // open as one that ended, which the window takes for paused.
        if (QString::fromUtf8(e->getMediaFile(source.constData())) == currentFile)
            tellUnplayable();
        return;
    }
    durationSeconds = int(duration / 1000.0);
    ui->lcdNumber_totalTime->setText(formatMinutesSeconds(durationSeconds));
    const int position = e->getMediaPosition(source.constData());
    ui->lcdNumber_curTime->setText(formatMinutesSeconds(position));
    // Share of the file played, 0 to 100; 64 bits, as hours of media overflow 32.
    const qint64 value = qint64(position) * 100000 / duration;
    // For example, 30 s into a 120000 ms file gives 30*100000/120000 = 25. The slider is left
    // alone at position 0 or while paused.
    if (position != 0 && playing)
        ui->horizontalSlider_playProcess->setValue(int(value));
}

void CMediaSettingWindow::tellUnplayable()
{
    // The engine has no length for the file it holds: it is not there or
    // cannot be decoded.
    if (currentFile.isEmpty() || currentFile == kNoFile || toldUnplayable.contains(currentFile))
        return;
    toldUnplayable.insert(currentFile);
    // A file that is not there keeps its own hint.
    for (mediaPlayWidget *row : qAsConst(rows))
        if (row->filePath() == currentFile && fileExists(currentFile))
            row->setState(mediaPlayWidget::Invalid);
    // Shown without a loop of its own and not above other windows: the
    // window keeps answering meanwhile, and a question asked later (going
    // live) is not hidden under it.
    if (notice)
        notice->QWidget::close();
    notice = new KivMessageBox(this);
    // Qt::Tool keeps the notice a separate top-level window owned by this one rather than a child
    // drawn inside it.
    notice->setParent(this, notice->windowFlags() | Qt::Tool);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setMultiLineText(QObject::tr("This file cannot be played:\n%1").arg(currentFile));
    notice->setMessageType(KivMessageBox::Information);
    // Beside the window, on the side with room: none of its controls is
    // hidden (the presenter may take the file out of the list at once).
    const QRect room = screen()->availableGeometry();
    // The notice goes to the right of the window. For example, with the window's right edge at
    // 1700 on a 1920-wide screen, a 400-wide notice would end at 2100. It moves to the window's
    // left edge minus 400 instead, but never further left than the screen.
    QPoint at = mapToGlobal(QPoint(width(), 0));
    if (at.x() + notice->width() > room.x() + room.width())
        at.setX(mapToGlobal(QPoint()).x() - notice->width());
    at.setX(qMax(room.x(), at.x()));
    notice->move(at);
    notice->show();
}

void CMediaSettingWindow::refreshPlayingMedia()
{
    IBroadcastEngine *e = engine();
    if (!e)
        return;
    const QByteArray source = name();
    // Nothing happens until the current file has reached its end.
    if (!fileAtEnd())
        return;
    if (playMode == 0) {
        playing = false;
        updatePlayButton();
        setMediaFile(kNoFile);
        return;
    }
    if (playMode == 1)
        return;

    loadFromEngine();
    // The file got to its end by playing: the list plays on, whatever the
    // engine reads a moment later (libobs reads an ended file as paused, and
    // its position may already have moved off the end).
    playing = true;
    const int start = playlist.indexOf(currentFile);
    if (start < 0)
        return;
    QString candidate = currentFile;
    // Tries the entries after the current one round the list; with 4 entries and current at index
    // 2 it tries 3, 0, 1. If none exists and is valid, the current file is kept and replayed.
    for (int step = 1; step < playlist.size(); ++step) {
        const QString &entry = playlist.at((start + step) % playlist.size());
        if (fileExists(entry) && e->isValidMediaFile(source.constData(), entry.toUtf8().constData())) {
            candidate = entry;
            break;
        }
    }
    if (candidate == currentFile && playlist.size() > 1) {
        // Loading the same file again alone would not restart it.
        setMediaFile(kNoFile);
        QThread::msleep(kReloadPauseMs);
    }
    currentFile = candidate;
    applyPlaylist(false);
    rebuildList(false);
    updatePlayButton();
}

void CMediaSettingWindow::slider_progress_clicked()
{
    const CustomSlider *slider = ui->horizontalSlider_playProcess;
    // Maps the slider's share of its maximum onto the length; half the maximum on a 200 s file
    // seeks to 100 s.
    const double seconds = durationSeconds * double(slider->value()) / slider->maximum();
    engine()->seekMedia(name().constData(), seconds);
    qDebug() << "slider_progress_clicked: set seek time=" << seconds;
    refreshPlaySlider();
    restartRefreshTimer();
}

void CMediaSettingWindow::slider_progress_moved()
{
    // Keeps refresh from moving the slider until 500 ms after release.
    dragging = true;
    restartRefreshTimer();
}

void CMediaSettingWindow::slider_progress_released()
{
    restartRefreshTimer();
    const CustomSlider *slider = ui->horizontalSlider_playProcess;
    engine()->seekMedia(name().constData(), durationSeconds * double(slider->value()) / slider->maximum());
    // Refresh stays off for 500 ms after the seek, after which the slider is read once from the
    // engine.
    QTimer::singleShot(500, this, [this] {
        dragging = false;
        refreshPlaySlider();
    });
}

void CMediaSettingWindow::handlePicutreSettingClicked()
{
    const QString file = KivFileDialog::getOpenFileName(nullptr, QObject::tr("Open File"), QString(),
                                                        CSourceSettingController::pictureFileFilter());
    if (file.isEmpty())
        return;
    // pictureSourceName falls back to tr("meida") whenever it is empty.
    if (pictureSourceName.isEmpty())
        pictureSourceName = QObject::tr("meida");
    engine()->setMediaPicture(pictureSourceName.toUtf8().constData(), file.toUtf8().constData());
}

void CMediaSettingWindow::on_checkBox_isSave_clicked()
{
    engine()->setMediaSaveFlag(name().constData(), ui->checkBox_isSave->isChecked());
}

void CMediaSettingWindow::on_pushButton_ok_clicked()
{
    // Marks the source as kept, so neither cancel nor destruction closes it.
    everAccepted = true;
    accept();
}

void CMediaSettingWindow::on_pushButton_cancel_clicked()
{
    // Closed before reject(), so cancelling removes a never-accepted source at once rather than on
    // destruction.
    closeUnacceptedSource();
    reject();
}

void CMediaSettingWindow::closeEvent(QCloseEvent *event)
{
    qDebug() << "CMediaSettingWindow::closeEvent";
    // Closing counts as rejecting but does not close an unaccepted source itself; that is left to
    // the destructor.
    reject();
    event->accept();
}

void CMediaSettingWindow::hideEvent(QHideEvent *event)
{
    // The notice goes with the window; one left behind would stand over
    // the main window. (The kit's dialogs have a close() signal of their own.)
    if (notice && !event->spontaneous())
        notice->QWidget::close();
    QDialog::hideEvent(event);
}

void CMediaSettingWindow::showEvent(QShowEvent *event)
{
    repaint();
    // The bottom frame shows only outside document mode, and only when there are no rows.
    if (CRoomInfo::instance()->isDocumentMode())
        ui->frame_bottom->hide();
    else
        ui->frame_bottom->setVisible(rows.isEmpty());
    if (pictureSourceName.isEmpty())
        pictureSourceName = QObject::tr("meida");
    QDialog::showEvent(event);
}
