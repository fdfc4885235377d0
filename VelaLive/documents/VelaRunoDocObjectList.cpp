#include "VelaRunoDocObjectList.h"

#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "ServiceAddress.h"
#include "VelaRunoDocObject.h"
#include "VelaRunoDocObjectContent.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const int kDeleteRequest = 12;

QString deleteUrl(const QString &server, const QString &id)
{
    return server + QStringLiteral("/servlet/delete?docid=") + VelaRunoDocObject::queryValue(id);
}

} // namespace

// The documents and pages one reply has listed so far, in its order.
struct VelaRunoDocObjectList::ReplyBudget
{
    int documents = 0;
    int pages = 0;
    int leftOut = 0;

    // Whether a document of that many pages still fits; counted when it does.
    bool take(int pageCount)
    {
        if (documents >= kMaxDocumentsPerReply || pageCount > kMaxPagesPerReply - pages) {
            ++leftOut;
            return false;
        }
        ++documents;
        pages += pageCount;
        return true;
    }
};

VelaRunoDocObjectList::VelaRunoDocObjectList(QObject *parent)
    : QObject(parent)
{
    connect(&refreshTimer, &QTimer::timeout, this, &VelaRunoDocObjectList::refreshDocObjectList);
    refreshTimer.start(3000);
}

QString VelaRunoDocObjectList::deleteServer()
{
    return readServiceAddress("VELALIVE_DOC_DELETE_SERVER", QStringLiteral("Service/DocDeleteServer"),
                              QStringLiteral("http://127.0.0.1:18640"));
}

QString VelaRunoDocObjectList::secondDeleteServer()
{
    return readServiceAddress("VELALIVE_DOC_DELETE_SERVER2", QStringLiteral("Service/DocDeleteServer2"),
                              QStringLiteral("http://127.0.0.1:18640"));
}

QString VelaRunoDocObjectList::fileMd5(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "fileMd5:" << path << file.errorString();
        return QString();
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex()).toUpper();
}

VelaRunoDocObject *VelaRunoDocObjectList::newDocObject()
{
    auto *doc = new VelaRunoDocObject(this);
    connect(doc, &VelaRunoDocObject::sigUploadFailedMustRemove, this,
            &VelaRunoDocObjectList::slotUploadFailedMustRemove);
    return doc;
}

VelaRunoDocObject *VelaRunoDocObjectList::findDoc(const QString &id) const
{
    for (VelaRunoDocObject *doc : m_docObjects) {
        if (doc->docId() == id)
            return doc;
    }
    return nullptr;
}

void VelaRunoDocObjectList::takeOut(VelaRunoDocObject *doc)
{
    m_docObjects.removeOne(doc);
    GEosNotifyValue("clearDocWidget", QVariant::fromValue(qlonglong(reinterpret_cast<quintptr>(doc))));
}

void VelaRunoDocObjectList::removeUploadFailDocument(VelaRunoDocObject *obj)
{
    if (obj)
        takeOut(obj);
}

void VelaRunoDocObjectList::slotUploadFailedMustRemove(VelaRunoDocObject *doc)
{
    removeUploadFailDocument(doc);
}

void VelaRunoDocObjectList::refreshDocObjectList()
{
    refreshTimer.stop();
    seenDocIds.clear();
    for (VelaRunoDocObject *doc : qAsConst(m_docObjects))
        doc->content()->checkFileSize();
    CRoomInfo *room = CRoomInfo::instance();
    QStringList servers = room->docHosts();
    if (servers.isEmpty())
        servers << CRoomInfo::defaultDocHost();
    for (const QString &server : qAsConst(servers)) {
        const QString url = server + QStringLiteral("servlet/docs?roomid=%1").arg(VelaRunoDocObject::queryValue(room->roomId()));
        QByteArray reply;
        const bool ok = httpSyncRequest(url, reply, 20);
        freshDocLishCSharpGetEnd(ok, reply, server);
    }
    deleteInvalidDoc();
}

void VelaRunoDocObjectList::freshDocLishCSharpGetEnd(bool ok, QByteArray reply, QString serverUrl)
{
    refreshTimer.stop();
    if (ok && reply.size() > kMaxReplyBytes) {
        qWarning().noquote() << "document server reply refused:" << reply.size() << "bytes, more than"
                             << kMaxReplyBytes << "a list can be";
        // Unread, it says nothing of what is listed: that stays.
        for (VelaRunoDocObject *doc : qAsConst(m_docObjects))
            seenDocIds.insert(doc->docId());
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    if (ok && document.isObject())
        freshDocList(document.object(), serverUrl);
}

void VelaRunoDocObjectList::freshDocList(QJsonObject reply, QString serverUrl)
{
    if (reply.value(QStringLiteral("result")).toString() != QLatin1String("OK"))
        return;
    ReplyBudget budget;
    parseUndoneDocs(reply, serverUrl, budget);
    parseDocs(reply, serverUrl, budget);
    if (budget.leftOut > 0)
        qWarning().noquote() << "document server reply: listed" << budget.documents << "of"
                             << budget.documents + budget.leftOut << "documents, at most" << kMaxDocumentsPerReply
                             << "documents or" << kMaxPagesPerReply << "pages a reply can list";
}

// A document already listed counts against the reply like a new one, so
// that every refresh lists the same ones; it stays listed either way.
void VelaRunoDocObjectList::parseUndoneDocs(const QJsonObject &reply, const QString &serverUrl,
                                            ReplyBudget &budget)
{
    const QJsonArray undone = reply.value(QStringLiteral("undoneDocs")).toArray();
    for (const QJsonValue &value : undone) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value(QStringLiteral("id")).toString();
        seenDocIds.insert(id);
        // Its pages come with the conversion's polls, each within a document's count.
        if (!budget.take(0) || findDoc(id))
            continue;
        VelaRunoDocObject *doc = newDocObject();
        QTimer::singleShot(10, doc, &VelaRunoDocObject::slotDownloadDoc);
        doc->setUseSDK(entry.value(QStringLiteral("useSDK")).toInt() != 0);
        doc->setName(entry.value(QStringLiteral("name")).toString());
        doc->setMd5(entry.value(QStringLiteral("md5")).toString().toUpper());
        doc->setDocId(id);
        doc->setServerUrl(serverUrl);
        doc->setStatus(VELARUNODOCOBJECTSTATUS_DOWNLOADING);
        m_docObjects.append(doc);
        emit sigAddDocObjectEnd(true, doc);
    }
}

void VelaRunoDocObjectList::parseDocs(const QJsonObject &reply, const QString &, ReplyBudget &budget)
{
    const QString picDomain = reply.value(QStringLiteral("picDomain")).toString();
    const QJsonArray docs = reply.value(QStringLiteral("docs")).toArray();
    for (const QJsonValue &value : docs) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value(QStringLiteral("id")).toString();
        seenDocIds.insert(id);
        const int pageSize = entry.value(QStringLiteral("pageSize")).toInt();
        // The rest of a document left out is not read.
        if (!VelaRunoDocObject::isPageCount(pageSize, "pageSize") || !budget.take(qMax(0, pageSize))
            || findDoc(id))
            continue;
        const QString name = entry.value(QStringLiteral("name")).toString();
        const QString md5 = entry.value(QStringLiteral("md5")).toString().toUpper();
        const QStringList titles = VelaRunoDocObject::stringsOf(entry.value(QStringLiteral("pageTitles")));
        const int useSdk = entry.value(QStringLiteral("useSDK")).toInt();
        const QString roomId = entry.value(QStringLiteral("roomId")).toString();
        const QString extension = useSdk == 1 ? QStringLiteral(".swf") : QStringLiteral(".jpg");
        QStringList urls;
        for (int k = 0; k < pageSize; ++k)
            urls << picDomain + QStringLiteral("/image/") + roomId + QLatin1Char('/') + id + QLatin1Char('/')
                    + QString::number(k) + extension;
        VelaRunoDocObject *doc = newDocObject();
        doc->setUseSDK(useSdk != 0);
        doc->setPageUrls(urls, name, md5);
        doc->setName(name);
        doc->setMd5(md5);
        doc->setDocId(id);
        doc->setStatus(VELARUNODOCOBJECTSTATUS_LOCALPART_SERVERHAS);
        doc->content()->setPageTitles(titles);
        m_docObjects.append(doc);
        emit sigAddDocObjectEnd(true, doc);
    }
}

void VelaRunoDocObjectList::deleteInvalidDoc()
{
    const QList<VelaRunoDocObject *> listed = m_docObjects;
    for (VelaRunoDocObject *doc : listed) {
        const QString id = doc->docId();
        if (!id.isEmpty() && !seenDocIds.contains(id))
            takeOut(doc);
    }
}

void VelaRunoDocObjectList::slotAddDocObjectFromLocalFile(QString docObjectFileName, bool docIsPicture)
{
    const QString md5 = fileMd5(docObjectFileName);
    if (md5.isEmpty())
        return;
    VelaRunoDocObject *doc = newDocObject();
    doc->setLocalFile(docObjectFileName);
    doc->setMd5(md5);
    doc->setIsPicture(docIsPicture);
    m_docObjects.append(doc);
    emit sigAddDocObjectEnd(true, doc);
}

void VelaRunoDocObjectList::deleteDocObject(VelaRunoDocObject *doc)
{
    if (!doc || !m_docObjects.contains(doc) || doc->isDeletePending())
        return;
    QString id = doc->docId();
    if (id.isEmpty())
        id = doc->docIdFromPollUrl();
    if (id.isEmpty())
        return;
    doc->setDeletePending(true);
    DeleteRequest request;
    request.retryDeleteId = id;
    request.retryDeleteUrl = deleteUrl(secondDeleteServer(), id);
    request.deleteAttempt = 1;
    sendDeleteRequest(deleteUrl(deleteServer(), id), request);
}

void VelaRunoDocObjectList::sendDeleteRequest(const QString &url, const DeleteRequest &request)
{
    const int handle = httpGet(url, kDeleteRequest, 5);
    m_deletes.insert(handle, request);
}

void VelaRunoDocObjectList::onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle)
{
    if (requestId != kDeleteRequest || !m_deletes.contains(handle))
        return;
    removeDocById(ok, body, m_deletes.take(handle));
}

void VelaRunoDocObjectList::removeDocById(bool ok, const QByteArray &data, DeleteRequest request)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    const bool confirmed = ok && document.isObject()
        && document.object().value(QStringLiteral("result")).toString() == QLatin1String("OK");
    if (confirmed) {
        if (VelaRunoDocObject *doc = findDoc(request.retryDeleteId))
            takeOut(doc);
        return;
    }
    if (request.deleteAttempt == 1) {
        request.deleteAttempt = 2;
        sendDeleteRequest(request.retryDeleteUrl, request);
        return;
    }
    if (VelaRunoDocObject *doc = findDoc(request.retryDeleteId))
        doc->setDeletePending(false);
    QString text;
    if (!ok)
        text = tr("remove doc is time out, agin");
    else if (!document.isObject())
        text = tr("remove doc is not ok2");
    else
        text = tr("remove doc is not ok1");
    KivMessageBox::critical(text, nullptr);
}

void VelaRunoDocObjectList::clearAllPageDrawings()
{
    for (VelaRunoDocObject *doc : qAsConst(m_docObjects))
        doc->clearPageDrawings();
}

void VelaRunoDocObjectList::sendClearAllDocuments()
{
    for (VelaRunoDocObject *doc : qAsConst(m_docObjects))
        doc->sendClearDocument();
}
