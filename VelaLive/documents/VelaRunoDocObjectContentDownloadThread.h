#pragma once

#include "CHttpBase.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

class QNetworkReply;
class VelaRunoDocObjectPage;

// One download worker of the pool. It runs on the GUI thread: it holds one
// page at a time, takes its files from the disk cache when their size is
// known, else fetches them, and makes the page's thumbnail.
class VelaRunoDocObjectContentDownloadThread : public QObject, public CHttpBase
{
    Q_OBJECT

public:
    explicit VelaRunoDocObjectContentDownloadThread(QObject *parent = nullptr);

    // Starts the page unless a page is held already.
    void downloadPage(VelaRunoDocObjectPage *page);
    // True when this worker holds the page; it keeps it and finishes it.
    bool cancelPage(VelaRunoDocObjectPage *page);
    bool isRunning() const { return m_running; }
    VelaRunoDocObjectPage *page() const { return m_page; }

    void onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle) override;

    // The size record of the page files of the document that the page file
    // belongs to: <data folder>/ImageFileSize/<room>/<document>.ini.
    static QSharedPointer<QSettings> imageSizeSettings(const QString &drawingBoardFile);
    // The page's key in that record: its file name up to the first ".".
    static QString imageSizeKey(const QString &drawingBoardFile);

signals:
    void finished();

private:
    void fetchPage();
    void requestFiles();
    void checkContentLength();
    // A HEAD request that stays unanswered is dropped and the page fetched.
    void headTimedOut();
    void dropHead();
    void useLocalFiles();
    void storeSize(qint64 size);
    void retryOrGiveUp(const QString &message, int requestId);
    // The page fails for good (state 7) but counts as ended for its document.
    void giveUp(const QString &message);
    void finish();
    // True when the page went away or is no longer being fetched.
    bool pageLeft() const;

    QPointer<VelaRunoDocObjectPage> m_page;
    QString m_drawingBoardFile;
    QString m_thumbnailFile;
    bool m_running = false;
    // The requests whose files have not arrived yet.
    QSet<int> m_dueFiles;
    QSharedPointer<QNetworkReply> m_head;
    QTimer m_headTimer;
};
