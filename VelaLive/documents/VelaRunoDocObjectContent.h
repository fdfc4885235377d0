#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class VelaRunoDocObjectPage;

// The pages of one document: it builds them from the page URLs with their
// places in the disk cache, hands them to the download workers and counts
// how many have ended.
class VelaRunoDocObjectContent : public QObject
{
    Q_OBJECT

public:
    explicit VelaRunoDocObjectContent(QObject *parent = nullptr);

    // Must precede the URLs: the pages of a slide document are movies.
    void setUseSDK(bool useSdk) { m_useSDK = useSdk; }
    bool useSDK() const { return m_useSDK; }
    // The pages of a converted document; all of them are to be fetched.
    void setDocUrl(const QStringList &urls, const QString &name, const QString &md5);
    // The pages of a document that may still be converted; only the finished
    // ones are to be fetched.
    void setDocUrlByConvert(const QStringList &urls, const QString &name, const QString &md5,
                            const QStringList &finishedUrls);
    void setPageTitles(const QStringList &titles);
    void startDownload();
    void cancelDownload();
    // Marks every page not fetched yet as failed and reports the count as complete.
    void failUndownloadedPages();
    // True when every fetched page still has both files on disk; the others
    // are fetched again.
    bool checkFileSize();
    bool isDownloadComplete() const;
    bool isPageReady(int index) const;
    void clearPageDrawings();

    const QList<VelaRunoDocObjectPage *> &pages() const { return m_pages; }
    // For documents whose pages are made here, not downloaded.
    void appendPage(VelaRunoDocObjectPage *page);
    VelaRunoDocObjectPage *takeLastPage();
    const QList<VelaRunoDocObjectPage *> &pendingPages() const { return m_pendingPages; }
    int finishedCount() const { return finishedPages.size(); }
    QString roomId() const { return m_roomId; }
    QString docId() const { return m_docId; }
    void setDocId(const QString &docId) { m_docId = docId; }
    QString name() const { return m_name; }
    QStringList pageTitles() const { return m_pageTitles; }

    // The name's own picture suffix (".jpg", ".png", ".jpeg", ".bmp", the dot
    // included), else the default.
    static QString pageExtension(const QString &name, const QString &defaultExtension);

signals:
    void sigDownloadEnd();
    void signalDownloadCount(int curPage, int pageCount);

public slots:
    void slotDownloadPage(VelaRunoDocObjectPage *page);
    void slotCancelDownloadPage(VelaRunoDocObjectPage *page);
    void slotDownloadEnd(bool ok, QString message, VelaRunoDocObjectPage *page);

private:
    enum class Naming { UrlFileName, ConvertedImage, ConvertedSlide };

    void buildPages(const QStringList &urls, const QString &name, Naming naming);
    // The cache folders of the document; false when a server-given name
    // cannot be a folder or a folder cannot be made.
    bool makeFolders();
    void applyPageTitles();

    QList<VelaRunoDocObjectPage *> m_pages;
    QList<VelaRunoDocObjectPage *> m_pendingPages;
    QHash<QString, VelaRunoDocObjectPage *> finishedPages;
    QString m_roomId;
    QString m_name;
    QString m_docId;
    QString m_md5;
    bool m_useSDK = false;
    QStringList m_pageTitles;
};
