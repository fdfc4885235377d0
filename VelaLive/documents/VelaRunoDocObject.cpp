/*
 * Carries one document from a local file to pages ready for showing. The file is uploaded to a
 * document server chosen round-robin, then the server is polled every second while it converts;
 * each reply's page counts become page URLs handed to the content object, which downloads them and
 * reports progress and completion back. Status changes through setStatus start the step tied to
 * the new status and tell the views, while several steps set m_status directly and tell no view.
 * The server index and the poll failure count are static, shared by every document.
 */
#include "VelaRunoDocObject.h"

#include "CRoomInfo.h"
#include "CSettings.h"
#include "DrawData.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoMessage.h"
#include "VelaRunoPageDrawRequest.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>

// Each upload takes the server at this index and moves it on, wrapping to 0 when it runs past the
// list: with three hosts, uploads go to hosts 0, 1, 2, 0.
int VelaRunoDocObject::uploadServerIndex = 0;
// One count for all documents: any poll reply that arrives resets it, and the eleventh failure in
// a row ends polling for the document that got it.
int VelaRunoDocObject::pollFailureCount = 0;

namespace {

// Request ids given to httpUpload and httpGet; onHttpReply routes each reply by them.
const int kUploadRequest = 1;
const int kPollRequest = 0;
// A refusal is shown with a few of its lines: a message box takes seconds
// to lay out a text of a megabyte.
const int kShownRefusalLines = 5;
const int kShownRefusalChars = 500;

QString shownRefusal(const QString &text)
{
    // Cut to 500 characters first, then at the fifth newline: the loop finds up to five newlines,
    // and lineEnd ends at -1 when there are fewer, keeping all 500. A reply of eight short lines
    // is shown as its first five plus an ellipsis.
    QString shown = text.left(kShownRefusalChars);
    int lineEnd = -1;
    for (int line = 0; line < kShownRefusalLines; ++line) {
        lineEnd = shown.indexOf(QLatin1Char('\n'), lineEnd + 1);
        if (lineEnd < 0)
            break;
    }
    if (lineEnd >= 0)
        shown.truncate(lineEnd);
    // Only a shortened text gets the ellipsis and a log line with the full length.
    if (shown.size() < text.size()) {
        shown += QChar(0x2026);
        qDebug().noquote() << "document server refusal of" << text.size() << "characters, shown as:" << shown;
    }
    return shown;
}

bool parseObject(const QByteArray &body, QJsonObject &object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Malformed JSON and valid JSON that is not an object both fail, leaving the object untouched.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    object = document.object();
    return true;
}

} // namespace

VelaRunoDocObject::VelaRunoDocObject(QObject *parent)
    : QObject(parent)
    , m_content(new VelaRunoDocObjectContent(this))
{
    qRegisterMetaType<ENUM_VELARUNODOCOBJECTSTATUS>("ENUM_VELARUNODOCOBJECTSTATUS");
    // The card's picture for each status value; empty entries show nothing. refreshReadyImage
    // replaces the READY entry with the first page's thumbnail.
    statusImages = {{0, QString()},
                      {1, QString()},
                      {2, QString()},
                      {3, QString()},
                      {4, QStringLiteral(":/res/Resources/newMac/docUpload2.png")},
                      {5, QStringLiteral(":/newMac/Resources/newMac/docPost.png")},
                      {6, QStringLiteral(":/newMac/Resources/newMac/docDown.png")},
                      {7, QStringLiteral(":/newMac/Resources/newMac/uploadFailedRetry.png")}};
    connect(m_content, &VelaRunoDocObjectContent::sigDownloadEnd, this, &VelaRunoDocObject::slotDownloadEnd);
    connect(m_content, &VelaRunoDocObjectContent::signalDownloadCount, this, &VelaRunoDocObject::slotDownloadCount);
    // The bus message lets a ready document pick up a new first-page thumbnail.
    GEosSubscribe("updateDoccumentThumnail", this, SLOT(slotUpdateDocumentViewStatus(const QVariantList &)));
}

VelaRunoDocObject::~VelaRunoDocObject() = default;

QString VelaRunoDocObject::statusImage() const
{
    // A status missing from the map gives an empty path.
    return statusImages.value(m_status);
}

QString VelaRunoDocObject::displayName() const
{
    return m_name.trimmed();
}

QString VelaRunoDocObject::docId() const
{
    return m_content->docId();
}

void VelaRunoDocObject::setDocId(const QString &docId)
{
    m_content->setDocId(docId);
}

VelaRunoDocObjectPage *VelaRunoDocObject::currentPage() const
{
    return m_currentPage;
}

void VelaRunoDocObject::setCurrentPage(VelaRunoDocObjectPage *page)
{
    m_currentPage = page;
}

void VelaRunoDocObject::setName(const QString &name)
{
    m_name = name;
    // The type follows the name each time it is set.
    m_docType = docTypeFromSuffix(name);
}

int VelaRunoDocObject::docTypeFromSuffix(const QString &name)
{
    // QFileInfo takes the text after the last dot and the compare is case-sensitive, so "A.PDF"
    // and "b.jpeg" are Other, and a name without a dot is a whiteboard.
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.isEmpty())
        return WhiteBoard;
    if (suffix == QLatin1String("pdf"))
        return Pdf;
    if (suffix == QLatin1String("doc") || suffix == QLatin1String("docx"))
        return Word;
    if (suffix == QLatin1String("ppt") || suffix == QLatin1String("pptx"))
        return Slides;
    if (suffix == QLatin1String("jpg"))
        return Picture;
    return Other;
}

QString VelaRunoDocObject::queryValue(const QString &value)
{
    // Percent-encoding for query values: "a b&c" becomes "a%20b%26c".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QStringList VelaRunoDocObject::stringsOf(const QJsonValue &value)
{
    QStringList strings;
    const QJsonArray array = value.toArray();
    // Entries that are not strings become empty strings; a value that is not an array gives an
    // empty list.
    for (const QJsonValue &entry : array)
        strings << entry.toString();
    return strings;
}

QString VelaRunoDocObject::pageExtension(const QString &name, const QString &defaultExtension)
{
    return VelaRunoDocObjectContent::pageExtension(name, defaultExtension);
}

void VelaRunoDocObject::setPageUrls(const QStringList &urls, const QString &name, const QString &md5)
{
    // The content is told the mode first; in SDK mode every URL is passed as already converted.
    m_content->setUseSDK(m_useSDK);
    if (m_useSDK)
        m_content->setDocUrlByConvert(urls, name, md5, urls);
    else
        m_content->setDocUrl(urls, name, md5);
}

void VelaRunoDocObject::setStatus(ENUM_VELARUNODOCOBJECTSTATUS status)
{
    // A repeated status is ignored, so each step below starts once per change.
    if (status == m_status)
        return;
    m_status = status;
    // The upload starts 20 ms later from the event loop, not inside this call.
    if (status == VELARUNODOCOBJECTSTATUS_LOCALHAS_SERVERNOT)
        QTimer::singleShot(20, this, &VelaRunoDocObject::slotDocUpload);
    else if (status == VELARUNODOCOBJECTSTATUS_READY)
        refreshReadyImage();
    else if (status == VELARUNODOCOBJECTSTATUS_LOCALPART_SERVERHAS)
        startPageDownload();
    emit sigViewStatusChanged(status);
}

void VelaRunoDocObject::refreshReadyImage()
{
    const QList<VelaRunoDocObjectPage *> &pages = m_content->pages();
    // No pages, or a first page in state 7, clears the ready picture; otherwise the first page's
    // thumbnail becomes the ready picture and the views get its path.
    if (pages.isEmpty() || pages.first()->state() == 7) {
        statusImages[VELARUNODOCOBJECTSTATUS_READY] = QString();
        return;
    }
    const QString path = pages.first()->thumbnailPath();
    emit sigViewSetThumbnail(path);
    statusImages[VELARUNODOCOBJECTSTATUS_READY] = path;
}

void VelaRunoDocObject::startPageDownload()
{
    // The views are told 2 although the status reads 6 from here on.
    m_status = VELARUNODOCOBJECTSTATUS_DOWNLOADING;
    m_content->startDownload();
}

void VelaRunoDocObject::setLocalFile(QString path)
{
    // Only a new document takes a file; later calls are ignored.
    if (m_status != VELARUNODOCOBJECTSTATUS_NEW)
        return;
    m_localFile = path;
    setStatus(VELARUNODOCOBJECTSTATUS_LOCALHAS_SERVERNOT);
    setName(QFileInfo(path).fileName());
}

void VelaRunoDocObject::slotDocUpload()
{
    // The 20 ms timer may fire after the status moved on, or twice for one file; only a document
    // still waiting uploads.
    if (m_status != VELARUNODOCOBJECTSTATUS_LOCALHAS_SERVERNOT) {
        qDebug() << "slotDocUpload: not waiting for an upload, status" << m_status;
        return;
    }
    // Set directly, so no view hears of the uploading state.
    m_status = VELARUNODOCOBJECTSTATUS_UPLOADING;
    CRoomInfo *room = CRoomInfo::instance();
    QStringList servers = room->docHosts();
    if (servers.isEmpty())
        servers << CRoomInfo::defaultDocHost();
    if (uploadServerIndex >= servers.size())
        uploadServerIndex = 0;
    m_serverUrl = servers.at(uploadServerIndex);
    ++uploadServerIndex;

    // The name after the last "/": "C:/docs/a.pdf" gives "a.pdf", and a path without "/" stays
    // whole since -1 + 1 is 0.
    m_uploadFileName = m_localFile.mid(m_localFile.lastIndexOf(QLatin1Char('/')) + 1);
    // The room maps the file name to the chosen server; onUploadReply copies the mapping to the
    // new document id.
    room->setFolder(m_uploadFileName, m_serverUrl);
    const int useSdk = CSettings::instance()->value(QStringLiteral("Document/PPT2Flash"), 0).toInt();
    const QString query = QStringLiteral("/upload?roomid=%1&usesdk=%2").arg(queryValue(room->roomId())).arg(useSdk);
    // Only a lower-case "jpg" suffix goes to the image servlet; anything else goes to the document
    // servlet.
    const QString path = QFileInfo(m_localFile).suffix() == QLatin1String("jpg") ? QStringLiteral("servlet/image")
                                                                                 : QStringLiteral("servlet/doc");
    // A result of -1 means the upload did not start.
    if (httpUpload(m_serverUrl + path + query, kUploadRequest, m_localFile.toUtf8(), 360) == -1) {
        // The file could not be opened: nothing is on its way, and the
        // request left behind must not answer a later upload.
        qDebug() << "slotDocUpload: the upload could not start" << m_localFile;
        cancelRequest(kUploadRequest);
        m_status = VELARUNODOCOBJECTSTATUS_FAILED;
        return;
    }
    // Reporting 0 of 1 bytes shows 0 on the card's indicator as the upload begins.
    onUploadProgress(-1, 0, 1);
}

void VelaRunoDocObject::onUploadProgress(qint64, qint64 bytesSent, qint64 bytesTotal)
{
    // A zero total is skipped rather than divided by.
    if (bytesTotal != 0)
        emit sigViewSetUploadProcess(float(bytesSent) / float(bytesTotal));
}

void VelaRunoDocObject::onHttpReply(bool ok, int requestId, const QByteArray &body, qint64)
{
    if (requestId == kUploadRequest)
        onUploadReply(ok, body);
    else if (requestId == kPollRequest)
        onPollReply(ok, body);
}

void VelaRunoDocObject::refuse(const QJsonObject &reply)
{
    KivMessageBox::information(shownRefusal(reply.value(QStringLiteral("errorMsg")).toString()), nullptr);
    emit sigUploadFailedMustRemove(this);
}

void VelaRunoDocObject::onUploadReply(bool ok, const QByteArray &body)
{
    QJsonObject reply;
    // A failed or unreadable reply sets FAILED directly, with no signal to the views.
    if (!ok || !parseObject(body, reply)) {
        m_status = VELARUNODOCOBJECTSTATUS_FAILED;
        return;
    }
    // Any result other than "OK" shows the server's message and asks for the document's removal.
    if (reply.value(QStringLiteral("result")).toString() != QLatin1String("OK")) {
        refuse(reply);
        return;
    }
    const QString id = reply.value(QStringLiteral("docId")).toString();
    CRoomInfo *room = CRoomInfo::instance();
    room->setFolder(id, room->folders().value(m_uploadFileName));
    m_pollUrl = pollUrlOf(id);
    setDocId(id);
    // Conversion is polled at once through slotDownloadDoc.
    m_status = VELARUNODOCOBJECTSTATUS_CONVERTING;
    slotDownloadDoc();
}

void VelaRunoDocObject::slotDownloadDoc()
{
    // Rebuilt from the doc id when cleared, as after a final "OK".
    if (m_pollUrl.isEmpty())
        m_pollUrl = pollUrlOf(docId());
    httpGet(m_pollUrl, kPollRequest, 10);
}

void VelaRunoDocObject::onPollReply(bool ok, const QByteArray &body)
{
    // A reply that arrives resets the shared count before its body is read, so an unreadable body
    // brings the count only to 1; only transport failures in a row reach the limit.
    if (ok)
        pollFailureCount = 0;
    QJsonObject reply;
    if (!ok || !parseObject(body, reply)) {
        ++pollFailureCount;
        // The eleventh failure in a row marks the pages not yet downloaded as failed and makes the
        // document ready with what it has.
        if (pollFailureCount > 10) {
            m_content->failUndownloadedPages();
            setStatus(VELARUNODOCOBJECTSTATUS_READY);
        } else {
            // Otherwise the poll is sent again at once, with no delay.
            slotDownloadDoc();
        }
        return;
    }
    const QString result = reply.value(QStringLiteral("result")).toString();
    const int totalPageNum = reply.value(QStringLiteral("totalPageNum")).toInt();
    if (result == QLatin1String("CONVERT")) {
        // Still converting: the next poll is due in one second; pages already finished are handed
        // on, and with none yet the card shows 0 progress.
        QTimer::singleShot(1000, this, &VelaRunoDocObject::slotDownloadDoc);
        if (totalPageNum != 0)
            slotUploadFileEnd(true, reply, QStringLiteral("CONVERT"));
        else
            emit sigViewSetDownloadProcess(0);
        return;
    }
    if (result != QLatin1String("OK")) {
        refuse(reply);
        return;
    }
    // Conversion is over, so a later poll rebuilds its URL.
    m_pollUrl.clear();
    if (totalPageNum == 0)
        emit sigViewSetDownloadProcess(0);
    slotUploadFileEnd(true, reply, QStringLiteral("OK"));
}

QString VelaRunoDocObject::pollUrlOf(const QString &id) const
{
    // The server URL followed directly by "servlet/doc?docid=" and the encoded id; no "/" is added
    // between them.
    return m_serverUrl + QStringLiteral("servlet/doc") + QStringLiteral("?docid=%1").arg(queryValue(id));
}

QString VelaRunoDocObject::pageUrl(const QString &picDomain, const QString &roomId, const QString &id, int page,
                                   const QString &extension) const
{
    // Pages are numbered from 0: picDomain "P", room "r1", id "d7", page 0 and ".jpg" give
    // "P/image/r1/d7/0.jpg".
    return picDomain + QStringLiteral("/image/") + roomId + QLatin1Char('/') + id + QLatin1Char('/')
        + QString::number(page) + extension;
}

bool VelaRunoDocObject::isPageCount(int count, const char *what)
{
    // Any count up to kMaxPages passes, negative ones too; the loops that follow build no URL for
    // those.
    if (count <= kMaxPages)
        return true;
    qWarning().noquote() << "document server reply refused:" << what << "of" << count << "pages, more than"
                         << kMaxPages << "a document can have";
    return false;
}

void VelaRunoDocObject::slotUploadFileEnd(bool ok, QJsonObject reply, QString reason)
{
    // Replies count only while converting or downloading; a document that is ready or back to
    // upload ignores late polls.
    if (m_status != VELARUNODOCOBJECTSTATUS_CONVERTING && m_status != VELARUNODOCOBJECTSTATUS_DOWNLOADING)
        return;
    const QJsonObject doc = reply.value(QStringLiteral("doc")).toObject();
    const QString name = doc.value(QStringLiteral("name")).toString();
    const QString id = doc.value(QStringLiteral("id")).toString();
    const QString roomId = doc.value(QStringLiteral("roomId")).toString();
    const QString md5 = doc.value(QStringLiteral("md5")).toString();
    const bool useSdk = doc.value(QStringLiteral("useSDK")).toInt() != 0;
    const QString picDomain = reply.value(QStringLiteral("picDomain")).toString();
    // The page extension comes from the name through the content, with ".swf" for SDK documents
    // and ".jpg" otherwise as the default.
    const QString extension = pageExtension(name, useSdk ? QStringLiteral(".swf") : QStringLiteral(".jpg"));

    if (ok && reply.value(QStringLiteral("result")).toString() == QLatin1String("OK")) {
        const QStringList titles = stringsOf(doc.value(QStringLiteral("pageTitles")));
        m_content->setPageTitles(titles);
        // When the content already has every page, no new URLs are set and only the status change
        // to the download step follows.
        if (m_content->isDownloadComplete()) {
            setStatus(VELARUNODOCOBJECTSTATUS_LOCALPART_SERVERHAS);
            return;
        }
        m_useSDK = useSdk;
        const int pageSize = doc.value(QStringLiteral("pageSize")).toInt();
        // A converted document that cannot be shown leaves the list.
        if (!isPageCount(pageSize, "pageSize")) {
            emit sigUploadFailedMustRemove(this);
            return;
        }
        QStringList urls;
        for (int k = 0; k < pageSize; ++k)
            urls << pageUrl(picDomain, roomId, id, k, extension);
        // A page count of zero or less sends the document back to upload, as setStatus schedules
        // slotDocUpload.
        if (urls.isEmpty()) {
            setStatus(VELARUNODOCOBJECTSTATUS_LOCALHAS_SERVERNOT);
            return;
        }
        m_content->setUseSDK(useSdk);
        m_content->setDocUrl(urls, name, md5);
        m_name = name;
        // This starts the download of the new URLs.
        setStatus(VELARUNODOCOBJECTSTATUS_LOCALPART_SERVERHAS);
        m_content->setPageTitles(titles);
        return;
    }
    if (ok && reason == QLatin1String("CONVERT")) {
        // Total 10 with 3 finished gives ten page URLs, of which the first three are handed on as
        // converted.
        const int total = reply.value(QStringLiteral("totalPageNum")).toInt();
        const int finished = reply.value(QStringLiteral("finishPageNum")).toInt();
        // The next poll comes all the same.
        if (!isPageCount(total, "totalPageNum") || !isPageCount(finished, "finishPageNum"))
            return;
        QStringList allUrls;
        QStringList finishedUrls;
        for (int k = 0; k < total; ++k)
            allUrls << pageUrl(picDomain, roomId, id, k, extension);
        for (int k = 0; k < finished; ++k)
            finishedUrls << pageUrl(picDomain, roomId, id, k, extension);
        // With no finished page the document returns to, or stays in, the converting status.
        if (allUrls.isEmpty() || finishedUrls.isEmpty()) {
            setStatus(VELARUNODOCOBJECTSTATUS_CONVERTING);
            return;
        }
        // A document can be ready before the final "OK" is read, so the
        // object learns that its pages are movies here already.
        m_useSDK = useSdk;
        m_content->setUseSDK(useSdk);
        m_content->setDocUrlByConvert(allUrls, name, md5, finishedUrls);
        m_name = name;
        // Starts downloading the finished pages; later CONVERT polls pass the status check as
        // downloading and hand on the grown list.
        setStatus(VELARUNODOCOBJECTSTATUS_LOCALPART_SERVERHAS);
        return;
    }
    // A "NORETURN" reason asks for removal; any other outcome uploads the document again.
    if (reason == QLatin1String("NORETURN")) {
        emit sigUploadFailedMustRemove(this);
        return;
    }
    setStatus(VELARUNODOCOBJECTSTATUS_LOCALHAS_SERVERNOT);
}

void VelaRunoDocObject::slotDownloadEnd()
{
    // Only a downloading document becomes ready; the content's end signal is ignored in other
    // states.
    if (m_status == VELARUNODOCOBJECTSTATUS_DOWNLOADING)
        setStatus(VELARUNODOCOBJECTSTATUS_READY);
}

void VelaRunoDocObject::slotDownloadCount(int curPage, int pageCount)
{
    // A document without pages has nothing to show as progress.
    emit sigViewSetDownloadProcess(pageCount > 0 ? float(double(curPage) / double(pageCount)) : 0.0f);
}

void VelaRunoDocObject::slotUpdateDocumentViewStatus(const QVariantList &)
{
    // Only a ready document refreshes its picture and announces READY to the views again.
    if (m_status != VELARUNODOCOBJECTSTATUS_READY)
        return;
    refreshReadyImage();
    emit sigViewStatusChanged(VELARUNODOCOBJECTSTATUS_READY);
}

void VelaRunoDocObject::sendClearDocument()
{
    // Nothing is sent while the document gate is closed.
    if (!VelaRunoDocObjectPage::documentGateOpen())
        return;
    VelaRunoPageDrawRequest request;
    request.action = QStringLiteral("draw");
    request.time = VelaRunoDocObjectPage::messageTime();
    request.value.fileName = m_name;
    // Page 0 carries a clear-document command for this doc id, sent as a "draw" message.
    request.value.page = 0;
    request.value.data = DrawData::compact(DrawData::documentCommand(DrawData::ClearDocument, docId()));
    VelaRunoIoMessageSendBin("draw", request.build());
}

void VelaRunoDocObject::clearPageDrawings()
{
    m_content->clearPageDrawings();
}

void VelaRunoDocObject::cancelPageDownloads()
{
    m_content->cancelDownload();
}

QString VelaRunoDocObject::docIdFromPollUrl() const
{
    // The text between the first and second "=" of the poll URL, percent-decoded:
    // "...?docid=a%20b" gives "a b".
    const QString id = m_pollUrl.section(QLatin1Char('='), 1, 1);
    return QUrl::fromPercentEncoding(id.toLatin1());
}
