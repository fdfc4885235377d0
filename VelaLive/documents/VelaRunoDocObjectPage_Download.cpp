/*
 * Moves a page through its download states. requestDownload and cancelDownload switch between 1
 * and 6 and tell the download workers, and ensureLocalFiles queues a page whose files are missing.
 * storeFetchedFile writes each fetched body and picks the next state. onHttpReply sends the page's
 * own reload replies through that same store step and marks their failures with state 7.
 */
#include "VelaRunoDocObjectPage.h"

#include "DocumentCache.h"
#include "GEosObserverScheduler.h"

#include <QDebug>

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
    // The page's address goes out as a qlonglong number.
    GEosNotifyValue("docPageDownloading", QVariant::fromValue(qlonglong(reinterpret_cast<quintptr>(this))));
    return false;
}

void VelaRunoDocObjectPage::reportDownloadEnd(bool ok, const QString &message)
{
    // The state is settled before sigDownloadEnd, so listeners that read state() already see 5 or
    // 1.
    slotDownLoadEnd(ok);
    emit sigDownloadEnd(ok, message, this);
}

void VelaRunoDocObjectPage::onHttpReply(bool ok, int requestId, const QByteArray &body, qint64)
{
    // Id 10 counts only for a slide page; any other id, or 10 on an image page, is ignored.
    if (requestId != 11 && (requestId != 10 || !m_useSDK))
        return;
    if (!ok || body.isEmpty()) {
        qDebug() << "page reload failed" << m_url << requestId << ok;
        setState(7);
        return;
    }
    QString error;
    if (storeFetchedFile(requestId, body, &error) == FileStep::Failed) {
        qDebug() << "page reload:" << error;
        setState(7);
    }
}

VelaRunoDocObjectPage::FileStep VelaRunoDocObjectPage::storeFetchedFile(int requestId, const QByteArray &body,
                                                                      QString *error)
{
    const bool still = requestId == 11;
    // A slide's still goes to slideStillOf of the board file; a slide's movie and an image page's
    // picture go to the board file itself.
    const QString board = m_useSDK && still ? slideStillOf(m_drawingBoardFile) : m_drawingBoardFile;
    const QString thumbnail = m_useSDK ? slideStillOf(m_thumbnailFile) : m_thumbnailFile;
    // An image page's picture is written once more when the first open fails.
    bool written = writeCacheFile(board, body, error);
    if (!written && !m_useSDK)
        written = writeCacheFile(board, body, error);
    if (written && still)
        written = writeThumbnail(board, thumbnail, error, 2);
    if (!written)
        return FileStep::Failed;
    if (still) {
        m_drawingBoardPathByState[5] = board;
        m_thumbnailPathByState[5] = thumbnail;
        clearImageBytes();
    } else {
        m_flashMovieFile = board;
    }
    // A slide page waits in 3 (still there) or 2 (movie there) for its
    // other file. A page that left the download keeps its state.
    const int other = still ? 2 : 3;
    // Example: a slide in state 6 gets its still (11) and waits in 3; its movie (10) then finds
    // other equal to 3 and reaches 5.
    if (m_useSDK && m_state == 6) {
        setState(still ? 3 : 2);
        return FileStep::Waiting;
    }
    if (m_state != 6 && !(m_useSDK && m_state == other))
        return FileStep::Left;
    setState(5);
    if (m_pageNumber == 0)
        GEosNotify("updateDoccumentThumnail", QVariantList());
    return FileStep::Complete;
}
