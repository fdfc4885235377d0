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

const int kTimeoutSeconds = 60;
const int kHeadTimeoutMs = 10000;

bool presentFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.size() != 0;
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
    const QString name = drawingBoardFile.section(QLatin1Char('/'), -1);
    return name.section(QLatin1Char('.'), 0, 0);
}

void VelaRunoDocObjectContentDownloadThread::downloadPage(VelaRunoDocObjectPage *page)
{
    qDebug() << "downloadPage, running" << m_running;
    if (m_running)
        return;
    m_page = page;
    m_drawingBoardFile = page->drawingBoardFile();
    m_thumbnailFile = page->thumbnailFile();
    fetchPage();
}

bool VelaRunoDocObjectContentDownloadThread::cancelPage(VelaRunoDocObjectPage *page)
{
    return m_running && page && m_page == page;
}

void VelaRunoDocObjectContentDownloadThread::fetchPage()
{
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
    if (m_page->isUseSDK()) {
        httpGet(slideStillOf(url), 11, kTimeoutSeconds);
        httpGet(url, 10, kTimeoutSeconds);
    } else {
        httpGet(url, 11, kTimeoutSeconds);
    }
}

void VelaRunoDocObjectContentDownloadThread::checkContentLength()
{
    m_headTimer.stop();
    const QSharedPointer<QNetworkReply> reply = m_head;
    m_head.reset();
    if (!m_page) {
        finish();
        return;
    }
    const qint64 local = QFileInfo(singleSlashed(m_drawingBoardFile)).size();
    const auto sizes = imageSizeSettings(m_drawingBoardFile);
    const auto headers = reply->rawHeaderPairs();
    for (const QNetworkReply::RawHeaderPair &header : headers) {
        if (header.first != "Content-Length")
            continue;
        const qulonglong length = header.second.trimmed().toULongLong();
        sizes->setValue(imageSizeKey(m_drawingBoardFile), length);
        sizes->sync();
        if (length == qulonglong(local)) {
            useLocalFiles();
            return;
        }
    }
    m_page->setState(6);
    requestFiles();
}

void VelaRunoDocObjectContentDownloadThread::headTimedOut()
{
    qDebug() << "no answer to the size check, fetching the page";
    dropHead();
    if (!m_page) {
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
    disconnect(m_head.data(), nullptr, this, nullptr);
    m_head->abort();
    m_head.reset();
}

void VelaRunoDocObjectContentDownloadThread::useLocalFiles()
{
    VelaRunoDocObjectPage *page = m_page;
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
    if (!m_page) {
        // The page's document went away while it was fetched.
        cancelRequest(10);
        cancelRequest(11);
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
    if (m_page->isUseSDK()) {
        if (requestId == 11)
            replyStill(body);
        else if (requestId == 10)
            replyMovie(body);
    } else if (requestId == 11) {
        replyImage(body);
    }
}

void VelaRunoDocObjectContentDownloadThread::replyStill(const QByteArray &body)
{
    const QString picture = slideStillOf(m_drawingBoardFile);
    const QString thumbnail = slideStillOf(m_thumbnailFile);
    QString error;
    if (!writeCacheFile(picture, body, &error) || !writeThumbnail(picture, thumbnail, &error)) {
        retryOrGiveUp(error, 11);
        return;
    }
    m_page->setDrawingBoardPathByState(5, picture);
    m_page->setThumbnailPathByState(5, thumbnail);
    if (m_page->state() == 2)
        completePage();
    else if (m_page->state() == 6)
        m_page->setState(3);
}

void VelaRunoDocObjectContentDownloadThread::replyMovie(const QByteArray &body)
{
    storeSize(body.size());
    QString error;
    if (!writeCacheFile(m_drawingBoardFile, body, &error)) {
        retryOrGiveUp(error, 10);
        return;
    }
    m_page->setFlashMovieFile(m_drawingBoardFile);
    if (m_page->state() == 3)
        completePage();
    else if (m_page->state() == 6)
        m_page->setState(2);
}

void VelaRunoDocObjectContentDownloadThread::replyImage(const QByteArray &body)
{
    storeSize(body.size());
    QString error;
    if (!writeCacheFile(m_drawingBoardFile, body, &error)
        || !writeThumbnail(m_drawingBoardFile, m_thumbnailFile, &error)) {
        retryOrGiveUp(error, 11);
        return;
    }
    VelaRunoDocObjectPage *page = m_page;
    page->setDrawingBoardPathByState(5, m_drawingBoardFile);
    page->setThumbnailPathByState(5, m_thumbnailFile);
    page->reportDownloadEnd(true, QString());
    if (m_page)
        m_page->clearImageBytes();
    m_running = false;
    if (m_page && m_page->pageNumber() == 0)
        GEosNotify("updateDoccumentThumnail", QVariantList());
    finish();
}

void VelaRunoDocObjectContentDownloadThread::completePage()
{
    VelaRunoDocObjectPage *page = m_page;
    page->setState(5);
    emit page->sigDownloadEnd(true, QString(), page);
    m_running = false;
    if (m_page && m_page->pageNumber() == 0)
        GEosNotify("updateDoccumentThumnail", QVariantList());
    finish();
}

void VelaRunoDocObjectContentDownloadThread::retryOrGiveUp(const QString &message, int requestId)
{
    qDebug() << "page download failed:" << message << requestId << m_page->url();
    if (m_page->downloadAttempts() > 5) {
        giveUp(message);
        return;
    }
    m_page->setDownloadAttempts(m_page->downloadAttempts() + 1);
    const QString url = m_page->url();
    if (requestId == 11)
        httpGet(m_page->isUseSDK() ? slideStillOf(url) : url, 11, kTimeoutSeconds);
    else if (requestId == 10 && m_page->isUseSDK())
        httpGet(url, 10, kTimeoutSeconds);
}

void VelaRunoDocObjectContentDownloadThread::giveUp(const QString &message)
{
    qDebug() << "page given up:" << message;
    VelaRunoDocObjectPage *page = m_page;
    page->setState(7);
    emit page->sigDownloadEnd(true, message, page);
    m_running = false;
    cancelRequest(10);
    cancelRequest(11);
    finish();
}

void VelaRunoDocObjectContentDownloadThread::finish()
{
    dropHead();
    m_running = false;
    m_page = nullptr;
    m_drawingBoardFile.clear();
    m_thumbnailFile.clear();
    emit finished();
}
