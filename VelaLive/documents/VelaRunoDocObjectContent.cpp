/*
 * Builds the page objects of one document from its page addresses, gives each a drawing-board file
 * and a thumbnail file under the document's cache folder, and tracks which pages are due and which
 * have ended. setUseSDK must come before setDocUrl or setDocUrlByConvert, because those two calls
 * decide the file names and which pages are due. startDownload then makes each page ask for its
 * download; the request reaches slotDownloadPage and goes to the shared download pool. Each page's
 * ending comes back to slotDownloadEnd, which moves due pages into finishedPages, keyed by
 * address, and reports progress until every page has ended.
 */
#include "VelaRunoDocObjectContent.h"

#include "DocumentCache.h"
#include "FilePathNames.h"
#include "VelaRunoDocObjectContentDownloadThreadPool.h"
#include "VelaRunoDocObjectPage.h"

#include <QDebug>
#include <QDir>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTimer>

VelaRunoDocObjectContent::VelaRunoDocObjectContent(QObject *parent)
    : QObject(parent)
{
    // Calls the shared pool's instance() as each content is made, ahead of any page asking for a
    // download.
    VelaRunoDocObjectContentDownloadThreadPool::instance();
}

QString VelaRunoDocObjectContent::pageExtension(const QString &name, const QString &defaultExtension)
{
    // The suffix runs from the last dot and is compared case by case: "deck.png" gives ".png",
    // while "scan.PNG" and "notes.pdf" both give the default.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return defaultExtension;
    static const QStringList pictures = {QStringLiteral(".jpg"), QStringLiteral(".png"), QStringLiteral(".jpeg"),
                                         QStringLiteral(".bmp")};
    const QString suffix = name.mid(dot);
    return pictures.contains(suffix) ? suffix : defaultExtension;
}

void VelaRunoDocObjectContent::setDocUrl(const QStringList &urls, const QString &name, const QString &md5)
{
    // One line a document: the pages' addresses differ only in their numbers.
    qDebug() << "setDocUrl" << name << urls.size() << "pages from" << urls.value(0);
    m_md5 = md5;
    buildPages(urls, name, Naming::UrlFileName);
    // Pages are built only by the first call that has addresses. A later call keeps those pages
    // and adds to the due list only pages that are neither finished nor already due; the set keeps
    // each page in the list once.
    QSet<VelaRunoDocObjectPage *> pending(m_pendingPages.cbegin(), m_pendingPages.cend());
    for (VelaRunoDocObjectPage *page : qAsConst(m_pages)) {
        if (!finishedPages.contains(page->url()) && !pending.contains(page)) {
            m_pendingPages.append(page);
            pending.insert(page);
        }
    }
}

void VelaRunoDocObjectContent::setDocUrlByConvert(const QStringList &urls, const QString &name, const QString &,
                                                  const QStringList &finishedUrls)
{
    qDebug() << "setDocUrlByConvert" << name << urls.size() << "pages from" << urls.value(0) << finishedUrls.size()
             << "converted";
    // The md5 argument is not used here; see buildPages for how each naming chooses the file
    // names.
    buildPages(urls, name, m_useSDK ? Naming::ConvertedSlide : Naming::ConvertedImage);
    // A page becomes due only when its address is among finishedUrls and it has not ended already.
    const QSet<QString> finished(finishedUrls.cbegin(), finishedUrls.cend());
    for (VelaRunoDocObjectPage *page : qAsConst(m_pages)) {
        if (!finishedPages.contains(page->url()) && finished.contains(page->url()))
            m_pendingPages.append(page);
    }
}

bool VelaRunoDocObjectContent::makeFolders()
{
    // Each id becomes a folder name, so both must pass isSafePathSection before anything is made.
    if (!isSafePathSection(m_roomId) || !isSafePathSection(m_docId) || !ensureDocumentCacheRoot())
        return false;
    const QString room = documentCacheRoot() + QLatin1Char('/') + m_roomId;
    const QString document = room + QLatin1Char('/') + m_docId;
    // mkdir makes only the last folder of a path, so the room folder comes first, then the
    // document's folder, then its two subfolders; any failure stops at once.
    for (const QString &folder : {room, document, document + QStringLiteral("/drawingBoard/"),
                                  document + QStringLiteral("/thumbnail/")}) {
        if (!QDir(folder).exists() && !QDir().mkdir(folder))
            return false;
    }
    return true;
}

void VelaRunoDocObjectContent::buildPages(const QStringList &urls, const QString &name, Naming naming)
{
    const int count = urls.size();
    // Pages are placed by the number in their file's base name, counted from 0: the addresses
    // .../2.jpg, .../0.jpg, .../1.jpg come out as 0, 1, 2. A number missing from 0..count-1 leaves
    // an empty address in its slot, a number at or past count is dropped, and when two addresses
    // share a number the later one is kept.
    QMap<int, QString> byNumber;
    for (const QString &url : urls)
        byNumber.insert(fileBaseNameOf(url).toInt(), url);
    QStringList ordered;
    for (int i = 0; i < count; ++i)
        ordered << byNumber.value(i);
    // Pages are built once; a later call, or a call with no addresses, changes nothing.
    if (!m_pages.isEmpty() || ordered.isEmpty())
        return;

    // The address's last two folders name the room and the document: .../room7/doc9/0.jpg gives
    // room "room7" and document "doc9".
    m_roomId = fileGrandParentName(ordered.first());
    m_docId = fileParentName(ordered.first());
    // Pages of a document whose names cannot be cache folders get no files
    // and fail when they are fetched.
    const bool folders = makeFolders();
    const QString document = documentCacheRoot() + QLatin1Char('/') + m_roomId + QLatin1Char('/') + m_docId;
    const QString boardFolder = document + QStringLiteral("/drawingBoard/");
    const QString thumbnailFolder = document + QStringLiteral("/thumbnail/");
    // Converted image pages take the document name's own picture suffix, else ".jpg".
    const QString imageExtension = pageExtension(name, QStringLiteral(".jpg"));

    for (const QString &url : qAsConst(ordered)) {
        auto *page = new VelaRunoDocObjectPage(this);
        connect(page, &VelaRunoDocObjectPage::sigToDownload, this, &VelaRunoDocObjectContent::slotDownloadPage);
        connect(page, &VelaRunoDocObjectPage::sigToCancelDownload, this,
                &VelaRunoDocObjectContent::slotCancelDownloadPage);
        connect(page, &VelaRunoDocObjectPage::sigDownloadEnd, this, &VelaRunoDocObjectContent::slotDownloadEnd);
        QString boardName = fileNameOf(url);
        QString thumbnailName = boardName;
        // Example for the address .../4.png: named by its own file name, both files are "4.png";
        // as a converted image of "deck.pdf", both are "4.jpg"; as a converted slide, the board is
        // "4.swf" and the thumbnail "4.jpg".
        if (naming == Naming::ConvertedImage) {
            boardName = fileBaseNameOf(url) + imageExtension;
            thumbnailName = boardName;
        } else if (naming == Naming::ConvertedSlide) {
            boardName = fileBaseNameOf(url) + QStringLiteral(".swf");
            thumbnailName = fileBaseNameOf(url) + QStringLiteral(".jpg");
        }
        // A page whose folders or file names fail these checks keeps no file paths.
        if (folders && isSafePathSection(boardName) && isSafePathSection(thumbnailName)) {
            page->setDrawingBoardFile(boardFolder + boardName);
            page->setThumbnailFile(thumbnailFolder + thumbnailName);
        }
        // Each page is told the total count, which includes any empty slot.
        page->setUrl(url, name, count);
        page->setUseSDK(m_useSDK);
        m_name = name;
        m_pages.append(page);
    }
}

void VelaRunoDocObjectContent::setPageTitles(const QStringList &titles)
{
    m_pageTitles = titles;
    applyPageTitles();
}

void VelaRunoDocObjectContent::applyPageTitles()
{
    // Titles pair with pages by position up to the shorter list. Titles given before the pages
    // exist are stored, but buildPages does not apply them.
    for (int i = 0; i < m_pageTitles.size() && i < m_pages.size(); ++i)
        m_pages.at(i)->setPageTitle(m_pageTitles.at(i));
}

void VelaRunoDocObjectContent::startDownload()
{
    qDebug() << "startDownload" << m_pages.size();
    // A due page that was given up was asked for before the server had
    // converted it (a due page's ending takes it out of the pending ones):
    // it is fetched again now, with its attempts counted afresh.
    for (VelaRunoDocObjectPage *page : qAsConst(m_pendingPages)) {
        if (page->state() == 7) {
            // Resetting the attempts gives the worker its full number of tries again.
            page->setDownloadAttempts(0);
            page->setState(1);
        }
    }
    // Every page is asked, not only the due ones; slotDownloadEnd hands the ending of a page that
    // is not due back to that page.
    for (VelaRunoDocObjectPage *page : qAsConst(m_pages))
        page->requestDownload();
    // A page fetched before the server reported it converted ended while it
    // was not due, so its ending was not counted; it is counted now that it
    // is due, once the caller is done.
    for (VelaRunoDocObjectPage *page : qAsConst(m_pendingPages)) {
        if (page->state() != 5)
            continue;
        // The guard and the checks inside the timer skip a page that was deleted, changed state,
        // left the due list or was counted by its own ending before the timer fired, so no page is
        // counted twice.
        QPointer<VelaRunoDocObjectPage> guard(page);
        QTimer::singleShot(0, this, [this, guard] {
            if (guard && guard->state() == 5 && m_pendingPages.contains(guard) && !finishedPages.contains(guard->url()))
                slotDownloadEnd(true, QString(), guard);
        });
    }
}

void VelaRunoDocObjectContent::cancelDownload()
{
    for (VelaRunoDocObjectPage *page : qAsConst(m_pages))
        page->cancelDownload();
}

void VelaRunoDocObjectContent::failUndownloadedPages()
{
    for (VelaRunoDocObjectPage *page : qAsConst(m_pages)) {
        // A page that was due and has not ended stays in the due list; only its state changes.
        if (!finishedPages.contains(page->url()))
            page->setState(7);
    }
    // The count reports every page as ended, so progress shows complete even though the unfinished
    // pages were marked failed.
    emit signalDownloadCount(m_pages.size(), m_pages.size());
}

bool VelaRunoDocObjectContent::checkFileSize()
{
    qDebug() << "checkFileSize : " << finishedPages.size();
    bool allPresent = true;
    // Every finished page is checked rather than stopping at the first miss, so each page missing
    // a file is dealt with in this call.
    const QList<VelaRunoDocObjectPage *> finished = finishedPages.values();
    for (VelaRunoDocObjectPage *page : finished) {
        if (!page->ensureLocalFiles())
            allPresent = false;
    }
    return allPresent;
}

bool VelaRunoDocObjectContent::isDownloadComplete() const
{
    // A content with no pages is never complete, so 0 of 0 does not count.
    return !m_pages.isEmpty() && finishedPages.size() == m_pages.size();
}

bool VelaRunoDocObjectContent::isPageReady(int index) const
{
    // An index out of range is false, and only state 5 counts as ready.
    return index >= 0 && index < m_pages.size() && m_pages.at(index)->state() == 5;
}

void VelaRunoDocObjectContent::clearPageDrawings()
{
    for (VelaRunoDocObjectPage *page : qAsConst(m_pages))
        page->releaseDrawings();
}

void VelaRunoDocObjectContent::appendPage(VelaRunoDocObjectPage *page)
{
    // The page is not connected to the download slots and is neither due nor finished.
    m_pages.append(page);
}

VelaRunoDocObjectPage *VelaRunoDocObjectContent::takeLastPage()
{
    // Only the page list changes, so the due list and finishedPages keep any reference they hold;
    // an empty list gives null.
    return m_pages.isEmpty() ? nullptr : m_pages.takeLast();
}

void VelaRunoDocObjectContent::slotDownloadPage(VelaRunoDocObjectPage *page)
{
    VelaRunoDocObjectContentDownloadThreadPool::instance()->addPage(page);
}

void VelaRunoDocObjectContent::slotCancelDownloadPage(VelaRunoDocObjectPage *page)
{
    VelaRunoDocObjectContentDownloadThreadPool::instance()->cancelPage(page);
}

void VelaRunoDocObjectContent::slotDownloadEnd(bool ok, QString message, VelaRunoDocObjectPage *page)
{
    qDebug() << "slotDownloadEnd" << ok << message;
    // A failed ending makes the page ask for its download again and counts nothing.
    if (!ok) {
        page->requestDownload();
        return;
    }
    // A worker that gives up still reports ok, together with its message, so a given-up due page
    // is counted as ended. A page that ends while it is not due asks for its download again.
    if (m_pendingPages.removeOne(page))
        finishedPages.insert(page->url(), page);
    else
        page->requestDownload();
    // No count is sent before the first due page has ended.
    if (finishedPages.isEmpty())
        return;
    emit signalDownloadCount(finishedPages.size(), m_pages.size());
    qDebug() << "download" << m_name << finishedPages.size() << "of" << m_pages.size();
    // With 10 pages, the 10th due ending sends 10 of 10 and then sigDownloadEnd.
    if (m_pages.size() == finishedPages.size())
        emit sigDownloadEnd();
}
