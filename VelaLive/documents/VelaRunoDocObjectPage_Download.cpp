#include "VelaRunoDocObjectPage.h"

#include "DocumentCache.h"
#include "GEosObserverScheduler.h"

#include <QDebug>
#include <QFileInfo>

namespace {

bool presentFile(const QString &path)
{
    const QFileInfo info(singleSlashed(path));
    return info.exists() && info.size() != 0;
}

} // namespace

void VelaRunoDocObjectPage::requestDownload()
{
    if (m_state != 1)
        return;
    setState(6);
    emit sigToDownload(this);
}

void VelaRunoDocObjectPage::cancelDownload()
{
    if (m_state != 6)
        return;
    setState(1);
    emit sigToCancelDownload(this);
}

bool VelaRunoDocObjectPage::ensureLocalFiles()
{
    if (presentFile(m_drawingBoardFile) && presentFile(m_thumbnailFile))
        return true;
    emit sigToDownload(this);
    setState(6);
    GEosNotifyValue("docPageDownloading", QVariant::fromValue(qlonglong(reinterpret_cast<quintptr>(this))));
    return false;
}

void VelaRunoDocObjectPage::reportDownloadEnd(bool ok, const QString &message)
{
    slotDownLoadEnd(ok);
    emit sigDownloadEnd(ok, message, this);
}

void VelaRunoDocObjectPage::onHttpReply(bool ok, int requestId, const QByteArray &body, qint64)
{
    const bool still = requestId == 11;
    if (!still && (requestId != 10 || !m_useSDK))
        return;
    if (!ok || body.isEmpty()) {
        qDebug() << "page reload failed" << m_url << requestId << ok;
        setState(7);
        return;
    }
    const QString board = m_useSDK && still ? slideStillOf(m_drawingBoardFile) : m_drawingBoardFile;
    const QString thumbnail = m_useSDK ? slideStillOf(m_thumbnailFile) : m_thumbnailFile;
    QString error;
    // An image page's picture is written once more when the first open fails.
    bool written = writeCacheFile(board, body, &error);
    if (!written && !m_useSDK)
        written = writeCacheFile(board, body, &error);
    if (written && still)
        written = writeThumbnail(board, thumbnail, &error, 2);
    if (!written) {
        qDebug() << "page reload:" << error;
        setState(7);
        return;
    }
    if (still) {
        m_drawingBoardPathByState[5] = board;
        m_thumbnailPathByState[5] = thumbnail;
    } else {
        m_flashMovieFile = board;
    }
    // A slide page waits for both files; an image page is complete.
    int next = 5;
    if (m_useSDK && m_state == 6)
        next = still ? 3 : 2;
    else if (m_useSDK && m_state != (still ? 2 : 3))
        return;
    setState(next);
    if (next != 5)
        return;
    clearImageBytes();
    if (m_pageNumber == 0)
        GEosNotify("updateDoccumentThumnail", QVariantList());
}
