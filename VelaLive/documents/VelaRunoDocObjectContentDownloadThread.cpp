/*
 * Fetches one page at a time for the download pool: downloadPage takes a page and its two file
 * paths, and finish clears them and emits finished whatever the outcome. fetchPage first requires
 * a document id and requires every path to lie inside the document cache. It then reuses files
 * already on disk when the drawing-board file's size matches the size remembered in a per-document
 * ini file, or, when no size is remembered, the Content-Length of a HEAD request answered within
 * 10 s. Otherwise requestFiles asks for the still and, for a slide page, the movie, and
 * onHttpReply stores each one, retrying a failed file until the page's attempts run out.
 */
#include "VelaRunoDocObjectContentDownloadThread.h"

#include "CSettings.h"
#include "DocumentCache.h"
#include "GEosObserverScheduler.h"
#include "VelaRunoDocObjectPage.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>

namespace {

// Each GET may take up to 60 s; the HEAD size check gets 10 s.
const int kTimeoutSeconds = 60;
const int kHeadTimeoutMs = 10000;
// These request ids tell a slide page's still reply from its movie reply; a page that is not a
// slide uses only the still id.
const int kStillRequest = 11;
const int kMovieRequest = 10;

// States of a page being fetched: queued or fetching, and a slide page with
// one of its two files.
bool beingFetched(int state)
{
    return state == 6 || state == 2 || state == 3;
}

} // namespace

VelaRunoDocObjectContentDownloadThread::VelaRunoDocObjectContentDownloadThread(QObject *parent)
    : QObject(parent)
{
    m_headTimer.setSingleShot(true);
    m_headTimer.setInterval(kHeadTimeoutMs);
    connect(&m_headTimer, &QTimer::timeout, this, &VelaRunoDocObjectContentDownloadThread::headTimedOut);
}

QSharedPointer<QSettings> VelaRunoDocObjectContentDownloadThread::imageSizeSettings(const QString &drawingBoardFile)
{
    // The path's sections end in room/document/folder/file: ".../room7/doc9/drawingBoard/4.swf"
    // gives room "room7" and the file <dataPath>/ImageFileSize/room7/doc9.ini.
    const QStringList sections = singleSlashed(drawingBoardFile).split(QLatin1Char('/'));
    const QString room = sections.value(sections.size() - 4);
    const QString document = sections.value(sections.size() - 3);
    const QString folder = CSettings::dataPath() + QStringLiteral("/ImageFileSize/") + room;
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    return QSharedPointer<QSettings>::create(folder + QLatin1Char('/') + document + QStringLiteral(".ini"),
                                             QSettings::IniFormat);
}

QString VelaRunoDocObjectContentDownloadThread::imageSizeKey(const QString &drawingBoardFile)
{
    // The key is the file name up to its first dot, so "4.swf" and "4.jpg" share the key "4".
    const QString name = drawingBoardFile.section(QLatin1Char('/'), -1);
    return name.section(QLatin1Char('.'), 0, 0);
}

void VelaRunoDocObjectContentDownloadThread::downloadPage(VelaRunoDocObjectPage *page)
{
    qDebug() << "downloadPage, running" << m_running;
    // A page handed over while another is in hand is dropped; it is not queued here.
    if (m_running)
        return;
    m_page = page;
    m_drawingBoardFile = page->drawingBoardFile();
    m_thumbnailFile = page->thumbnailFile();
    fetchPage();
}

bool VelaRunoDocObjectContentDownloadThread::cancelPage(VelaRunoDocObjectPage *page)
{
    // Only tells whether this worker holds that page; no request is stopped here.
    return m_running && page && m_page == page;
}

void VelaRunoDocObjectContentDownloadThread::fetchPage()
{
    // m_running is set before the checks, and each early exit goes through giveUp or finish, which
    // clear it.
    m_running = true;
    VelaRunoDocObjectPage *page = m_page;
    // Without a document id nothing can be fetched; asking again would
    // queue the page for ever.
    if (page->docId().isEmpty()) {
        giveUp(QStringLiteral("the page has no document id"));
        return;
    }
    QStringList files = {m_drawingBoardFile, m_thumbnailFile};
    if (page->isUseSDK())
        files << slideStillOf(m_drawingBoardFile) << slideStillOf(m_thumbnailFile);
    // A slide page also has stills beside both files, and every path must lie inside the cache
    // before any file is written.
    for (const QString &file : qAsConst(files)) {
        if (!ensureDocumentCacheRoot() || !isInsideDocumentCache(file)) {
            giveUp(QStringLiteral("the page file is outside the document cache: %1").arg(file));
            return;
        }
    }

    const QString board = singleSlashed(m_drawingBoardFile);
    const QString thumbnail = singleSlashed(m_thumbnailFile);
    qDebug() << "fetchPage" << board << thumbnail;
    if (!presentFile(board) || !presentFile(thumbnail)) {
        page->setState(6);
        requestFiles();
        return;
    }
    // A remembered size of 0 means none is known: an equal size reuses the files, a different
    // nonzero size fetches them again, and no size asks the server.
    const qint64 cached =
        imageSizeSettings(m_drawingBoardFile)->value(imageSizeKey(m_drawingBoardFile), 0).toLongLong();
    if (cached != 0 && cached == QFileInfo(board).size()) {
        useLocalFiles();
    } else if (cached != 0) {
        page->setState(6);
        requestFiles();
    } else {
        m_head = httpHead(page->url());
        connect(m_head.data(), &QNetworkReply::finished, this,
                &VelaRunoDocObjectContentDownloadThread::checkContentLength);
        m_headTimer.start();
    }
}

void VelaRunoDocObjectContentDownloadThread::requestFiles()
{
    const QString url = m_page->url();
    // m_dueFiles holds the ids still awaited; the page ends only when the set is empty.
    m_dueFiles = {kStillRequest};
    if (m_page->isUseSDK()) {
        m_dueFiles << kMovieRequest;
        // A slide page's still comes from the still address beside the movie's address.
        httpGet(slideStillOf(url), kStillRequest, kTimeoutSeconds);
        httpGet(url, kMovieRequest, kTimeoutSeconds);
    } else {
        httpGet(url, kStillRequest, kTimeoutSeconds);
    }
}

bool VelaRunoDocObjectContentDownloadThread::pageLeft() const
{
    return !m_page || !beingFetched(m_page->state());
}

void VelaRunoDocObjectContentDownloadThread::checkContentLength()
{
    m_headTimer.stop();
    const QSharedPointer<QNetworkReply> reply = m_head;
    // m_head is emptied first, so the dropHead call in finish does not abort a reply that has
    // already ended; the local copy keeps the reply alive while its headers are read.
    m_head.reset();
    if (pageLeft()) {
        finish();
        return;
    }
    const qint64 local = QFileInfo(singleSlashed(m_drawingBoardFile)).size();
    const auto sizes = imageSizeSettings(m_drawingBoardFile);
    const auto headers = reply->rawHeaderPairs();
    for (const QNetworkReply::RawHeaderPair &header : headers) {
        if (header.first != "Content-Length")
            continue;
        // Only a header named exactly Content-Length counts. Its value is remembered even when it
        // differs from the local size, so the next check compares against it without a HEAD
        // request.
        const qulonglong length = header.second.trimmed().toULongLong();
        sizes->setValue(imageSizeKey(m_drawingBoardFile), length);
        sizes->sync();
        if (length == qulonglong(local)) {
            useLocalFiles();
            return;
        }
    }
    // With no such header, or a different length, the files are fetched.
    m_page->setState(6);
    requestFiles();
}

void VelaRunoDocObjectContentDownloadThread::headTimedOut()
{
    qDebug() << "no answer to the size check, fetching the page";
    dropHead();
    if (pageLeft()) {
        finish();
        return;
    }
    m_page->setState(6);
    requestFiles();
}

void VelaRunoDocObjectContentDownloadThread::dropHead()
{
    m_headTimer.stop();
    if (!m_head)
        return;
    // Disconnecting first keeps the finished signal that abort emits from reaching
    // checkContentLength.
    disconnect(m_head.data(), nullptr, this, nullptr);
    m_head->abort();
    m_head.reset();
}

void VelaRunoDocObjectContentDownloadThread::useLocalFiles()
{
    VelaRunoDocObjectPage *page = m_page;
    // State 5 marks both paths as finished files; for a slide page the board file is also the
    // movie.
    page->setDrawingBoardPathByState(5, singleSlashed(m_drawingBoardFile));
    page->setThumbnailPathByState(5, singleSlashed(m_thumbnailFile));
    page->reportDownloadEnd(true, QString());
    if (m_page && m_page->isUseSDK())
        m_page->setFlashMovieFile(m_drawingBoardFile);
    finish();
}

void VelaRunoDocObjectContentDownloadThread::storeSize(qint64 size)
{
    const auto sizes = imageSizeSettings(m_drawingBoardFile);
    sizes->setValue(imageSizeKey(m_drawingBoardFile), size);
    sizes->sync();
}

void VelaRunoDocObjectContentDownloadThread::onHttpReply(bool ok, int requestId, const QByteArray &body, qint64)
{
    // Replies with ids that are not awaited, such as a second reply for a file already stored, are
    // ignored.
    if (!m_dueFiles.contains(requestId))
        return;
    if (!m_page || (!ok && pageLeft())) {
        // The page's document went away, or the page left the download
        // (its row was removed, or it was given up): nothing to retry.
        cancelRequest(kMovieRequest);
        cancelRequest(kStillRequest);
        finish();
        return;
    }
    if (!ok) {
        retryOrGiveUp(QStringLiteral("请求超时"), requestId);
        return;
    }
    if (body.isEmpty()) {
        retryOrGiveUp(QStringLiteral("请求的内容大小为0"), requestId);
        return;
    }
    // The size remembered is the movie's for a slide page and the picture's otherwise, matching
    // the drawing-board file that fetchPage compares.
    if (requestId == kMovieRequest || !m_page->isUseSDK())
        storeSize(body.size());
    QString error;
    if (m_page->storeFetchedFile(requestId, body, &error) == VelaRunoDocObjectPage::FileStep::Failed) {
        retryOrGiveUp(error, requestId);
        return;
    }
    m_dueFiles.remove(requestId);
    if (!m_dueFiles.isEmpty())
        return;
    // All files are in, whether or not the page is still being fetched.
    VelaRunoDocObjectPage *page = m_page;
    emit page->sigDownloadEnd(true, QString(), page);
    finish();
}

void VelaRunoDocObjectContentDownloadThread::retryOrGiveUp(const QString &message, int requestId)
{
    qDebug() << "page download failed:" << message << requestId << m_page->url();
    // The attempts count covers both files of a page: starting from 0, six failures are retried
    // and the seventh gives up.
    if (m_page->downloadAttempts() > 5) {
        giveUp(message);
        return;
    }
    m_page->setDownloadAttempts(m_page->downloadAttempts() + 1);
    const QString url = m_page->url();
    // Only the failed file is asked for again; the other file's reply is still awaited.
    if (requestId == kStillRequest)
        httpGet(m_page->isUseSDK() ? slideStillOf(url) : url, kStillRequest, kTimeoutSeconds);
    else
        httpGet(url, kMovieRequest, kTimeoutSeconds);
}

void VelaRunoDocObjectContentDownloadThread::giveUp(const QString &message)
{
    qDebug() << "page given up:" << message;
    VelaRunoDocObjectPage *page = m_page;
    page->setState(7);
    // The ending is reported with ok true and the message, so the content counts the page as
    // ended.
    emit page->sigDownloadEnd(true, message, page);
    m_running = false;
    cancelRequest(kMovieRequest);
    cancelRequest(kStillRequest);
    finish();
}

void VelaRunoDocObjectContentDownloadThread::finish()
{
    dropHead();
    m_running = false;
    m_page = nullptr;
    m_drawingBoardFile.clear();
    m_thumbnailFile.clear();
    m_dueFiles.clear();
    // Everything is cleared before finished is emitted, so a listener can hand this worker the
    // next page at once.
    emit finished();
}
