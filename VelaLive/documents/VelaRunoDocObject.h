#pragma once

#include "CHttpBase.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

class VelaRunoDocObjectContent;
class VelaRunoDocObjectPage;

// Where a document of the room's library stands.
enum ENUM_VELARUNODOCOBJECTSTATUS {
    // A local file not on a server; its upload starts 20 ms after this is set.
    VELARUNODOCOBJECTSTATUS_LOCALHAS_SERVERNOT = 0,
    // Pages present and the first page's thumbnail known; it can be opened.
    VELARUNODOCOBJECTSTATUS_READY = 1,
    // The server holds the converted document; its pages are being fetched.
    VELARUNODOCOBJECTSTATUS_LOCALPART_SERVERHAS = 2,
    VELARUNODOCOBJECTSTATUS_NEW = 3,
    VELARUNODOCOBJECTSTATUS_UPLOADING = 4,
    // Uploaded; the conversion is followed.
    VELARUNODOCOBJECTSTATUS_CONVERTING = 5,
    VELARUNODOCOBJECTSTATUS_DOWNLOADING = 6,
    // The upload failed; a click on the document's row starts it again.
    VELARUNODOCOBJECTSTATUS_FAILED = 7
};
Q_DECLARE_METATYPE(ENUM_VELARUNODOCOBJECTSTATUS)

// One document of the room's library: a file the presenter adds, which it
// uploads to a document server and whose conversion it follows, or a
// document the servers hold already. Its pages are fetched by its content.
class VelaRunoDocObject : public QObject, public CHttpBase
{
    Q_OBJECT

public:
    enum DocType { Pdf = 0, Word = 1, Slides = 2, WhiteBoard = 3, Picture = 4, Other = 5 };

    explicit VelaRunoDocObject(QObject *parent = nullptr);
    ~VelaRunoDocObject() override;

    // The picture of the current status.
    virtual QString statusImage() const;
    virtual QString displayName() const;

    ENUM_VELARUNODOCOBJECTSTATUS getDocViewStatus() const { return m_status; }
    VelaRunoDocObjectContent *content() const { return m_content; }
    QString docId() const;
    void setDocId(const QString &docId);
    QString name() const { return m_name; }
    // Also takes the kind of document from the name's suffix.
    void setName(const QString &name);
    QString md5() const { return m_md5.toUpper(); }
    void setMd5(const QString &md5) { m_md5 = md5; }
    int docType() const { return m_docType; }
    QString localFile() const { return m_localFile; }
    QString serverUrl() const { return m_serverUrl; }
    void setServerUrl(const QString &url) { m_serverUrl = url; }
    QString pollUrl() const { return m_pollUrl; }
    bool useSDK() const { return m_useSDK; }
    void setUseSDK(bool useSdk) { m_useSDK = useSdk; }
    bool isPicture() const { return m_isPicture; }
    void setIsPicture(bool picture) { m_isPicture = picture; }
    // A deletion was asked of the servers and not answered yet.
    bool isDeletePending() const { return m_deletePending; }
    void setDeletePending(bool pending) { m_deletePending = pending; }
    // The page last shown for the document; null at first.
    VelaRunoDocObjectPage *currentPage() const;
    void setCurrentPage(VelaRunoDocObjectPage *page);
    // The pages of a converted document, image pages or slide movies.
    void setPageUrls(const QStringList &urls, const QString &name, const QString &md5);
    // Behind the document gate, tells the viewers to clear every drawing of
    // the document.
    void sendClearDocument();
    // Every page drops its drawings here only; nothing is sent.
    void clearPageDrawings();
    void cancelPageDownloads();
    // The document id in the poll URL: after its first "=", up to the next.
    QString docIdFromPollUrl() const;

    void onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle) override;
    void onUploadProgress(qint64 handle, qint64 bytesSent, qint64 bytesTotal) override;

    // Kind of document by the suffix of the name; no suffix is the whiteboard's kind.
    static int docTypeFromSuffix(const QString &name);
    // The name's own picture suffix (dot included) or the default.
    static QString pageExtension(const QString &name, const QString &defaultExtension);
    // A value for a query of the document servers, percent-encoded.
    static QString queryValue(const QString &value);
    // The strings of a JSON array, such as a document's "pageTitles".
    static QStringList stringsOf(const QJsonValue &value);

    // The most pages a document can have. Every page is an object with a
    // download of its own, so a reply counting more is refused.
    static constexpr int kMaxPages = 2000;
    // True for a count of pages a document can have; any other is logged
    // as refused, with what counted it.
    static bool isPageCount(int count, const char *what);

    // Uploads take the document servers in turn, over all documents.
    static int uploadServerIndex;
    // Failed conversion polls in a row, over all documents.
    static int pollFailureCount;

signals:
    void sigViewStatusChanged(ENUM_VELARUNODOCOBJECTSTATUS status);
    void sigViewSetErrorMessageShow(QString message);
    void sigViewSetThumbnail(QString path);
    void sigViewSetUploadButtonShow(bool show);
    void sigViewSetRemoveButtonShow(bool show);
    void sigViewSetUploadProcess(float ratio);
    void sigViewSetDownloadProcess(float ratio);
    void sigUploadFailedMustRemove(VelaRunoDocObject *doc);
    void sigUpdateDocObjectView();

public slots:
    void setStatus(ENUM_VELARUNODOCOBJECTSTATUS status);
    // One conversion-status request.
    void slotDownloadDoc();

protected slots:
    // Accepted only for a new document (status 3); schedules its upload.
    void setLocalFile(QString path);
    void slotUploadFileEnd(bool ok, QJsonObject reply, QString reason);
    void slotDownloadEnd();
    void slotDownloadCount(int curPage, int pageCount);
    void slotDocUpload();
    void slotUpdateDocumentViewStatus(const QVariantList &args);

protected:
    // The ready picture: the first page's thumbnail, when that page did not fail.
    void refreshReadyImage();

private:
    void startPageDownload();
    void onUploadReply(bool ok, const QByteArray &body);
    void onPollReply(bool ok, const QByteArray &body);
    // The server refused the file: its text is shown and the document leaves the list.
    void refuse(const QJsonObject &reply);
    // The conversion status of the document with that id on its server.
    QString pollUrlOf(const QString &id) const;
    QString pageUrl(const QString &picDomain, const QString &roomId, const QString &id, int page,
                    const QString &extension) const;

    VelaRunoDocObjectContent *m_content;
    QString m_name;
    QString m_md5;
    int m_docType = Other;
    QMap<int, QString> statusImages;
    ENUM_VELARUNODOCOBJECTSTATUS m_status = VELARUNODOCOBJECTSTATUS_NEW;
    QString m_localFile;
    QString m_serverUrl;
    QString m_pollUrl;
    QString m_uploadFileName;
    bool m_useSDK = false;
    bool m_isPicture = false;
    bool m_deletePending = false;
    QPointer<VelaRunoDocObjectPage> m_currentPage;

    friend class VelaRunoDocObjectList;
};
