#pragma once

#include "CHttpBase.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class VelaRunoDocObject;

// The room's documents: those added from disk in this run and those the
// document servers list for the room. It owns every document it ever made;
// a document taken out of the list stays alive until the list goes.
class VelaRunoDocObjectList : public QObject, public CHttpBase
{
    Q_OBJECT

public:
    // What one list reply may hold: every document and page it lists is
    // made on this thread at once. Documents past either are left out.
    static constexpr int kMaxDocumentsPerReply = 50;
    static constexpr int kMaxPagesPerReply = 5000;
    // Reading a reply takes time with its size; a larger one is not read.
    static constexpr int kMaxReplyBytes = 2 * 1024 * 1024;

    explicit VelaRunoDocObjectList(QObject *parent = nullptr);

    const QList<VelaRunoDocObject *> &docObjects() const { return m_docObjects; }
    // Deletes a listed document on the server; it leaves the list once the
    // server confirmed.
    void deleteDocObject(VelaRunoDocObject *doc);
    void clearAllPageDrawings();
    void sendClearAllDocuments();

    void onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle) override;

    // The MD5 of the whole file as upper-case hex; empty when it cannot be read.
    static QString fileMd5(const QString &path);
    // The two document servers that take deletions, without a trailing "/".
    static QString deleteServer();
    static QString secondDeleteServer();

signals:
    void sigAddDocObjectEnd(bool ok, VelaRunoDocObject *doc);
    void sigRemoveDocObject(VelaRunoDocObject *doc);

public slots:
    void removeUploadFailDocument(VelaRunoDocObject *obj);
    void refreshDocObjectList();
    void slotAddDocObjectFromLocalFile(QString docObjectFileName, bool docIsPicture = false);
    void freshDocList(QJsonObject reply, QString serverUrl);
    void deleteInvalidDoc();
    void freshDocLishCSharpGetEnd(bool ok, QByteArray reply, QString serverUrl);
    void slotUploadFailedMustRemove(VelaRunoDocObject *doc);

private:
    // One deletion: the document, where to ask next and how often it was asked.
    struct DeleteRequest
    {
        QString retryDeleteId;
        QString retryDeleteUrl;
        // 1 while the first server is asked, 2 once the retry was sent.
        int deleteAttempt = 1;
    };

    struct ReplyBudget;

    void parseUndoneDocs(const QJsonObject &reply, const QString &serverUrl, ReplyBudget &budget);
    void parseDocs(const QJsonObject &reply, const QString &serverUrl, ReplyBudget &budget);
    VelaRunoDocObject *findDoc(const QString &id) const;
    VelaRunoDocObject *newDocObject();
    // Takes the document out of the list and tells the document table.
    void takeOut(VelaRunoDocObject *doc);
    void sendDeleteRequest(const QString &url, const DeleteRequest &request);
    void removeDocById(bool ok, const QByteArray &data, DeleteRequest request);

    QList<VelaRunoDocObject *> m_docObjects;
    QSet<QString> seenDocIds;
    QTimer refreshTimer;
    QHash<qint64, DeleteRequest> m_deletes;
};
