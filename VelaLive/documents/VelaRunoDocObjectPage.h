#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "CHttpBase.h"

class PlotScene;
class VelaRunoPixmap;

// One page of a room document: who it is (document id, page number, URL),
// its local page files and download state, the drawings of a slide page with
// their undo lists, the board scene of an image page, and the messages
// through which the viewers follow the presenter ("page_change",
// "animation_change", "draw").
class VelaRunoDocObjectPage : public QObject, public CHttpBase
{
    Q_OBJECT

public:
    explicit VelaRunoDocObjectPage(QObject *parent = nullptr);
    ~VelaRunoDocObjectPage() override;

    virtual QString drawingBoardPath() const;
    virtual QString thumbnailPath() const;
    virtual QString url() const;
    virtual QString docId() const;
    virtual QString pageNumberText() const;
    // The full page picture; unless plain, the slide drawings painted over it.
    // Null when the page file cannot be read or decoded.
    virtual QImage composeImage(bool plain);
    // Only for a new page (state 0): takes the document id and page number
    // from the URL, and moves to state 1.
    virtual void setUrl(const QString &url, const QString &fileName, int totalPage);

    int state() const { return m_state; }
    // Announces the paths of the new state to those who asked for them.
    void setState(int state);
    bool isUseSDK() const { return m_useSDK; }
    void setUseSDK(bool useSdk) { m_useSDK = useSdk; }
    // Created on first use; owned by the page.
    PlotScene *plotScene();
    QString pageTitle() const { return m_pageTitle; }
    void setPageTitle(const QString &title) { m_pageTitle = title; }
    void setWantThumbnailSignal(bool want) { wantThumbnailSignal = want; }
    void setWantDrawingBoardSignal(bool want) { wantDrawingBoardSignal = want; }
    // The slide's still picture; invalid when it cannot be loaded.
    QSize flashImageSize() const;

    // A finished shape from the paint overlay becomes a drawing record that
    // is kept and sent. Sizes are the overlay's; the rectangle of drawEllipse
    // holds the centre and the two radii.
    void drawLines(const QList<QPoint> &points, const QSize &size, int penWidth, const QColor &color);
    void drawRect(const QRect &rect, const QSize &size, int penWidth, const QColor &color);
    void drawEllipse(const QRect &rect, const QSize &size, int penWidth, const QColor &color);
    // rect is in pixels of the page picture.
    void drawText(const QRect &rect, const QString &text, const QColor &color, int fontSize);
    void undo();
    bool redo();
    void clearDrawings();
    // Selects the newest record within 3 pixels of the point.
    bool hitTest(const QSize &viewSize, const QPoint &point);
    void deleteSelected();
    // Deletes every record and every board drawing.
    void releaseDrawings();

    void sendPageChange();
    void sendAnimationChange(int step, int page);
    // item is a board item or a drawing record; others send nothing.
    void sendDraw(QObject *item);
    void sendClearPage();
    void sendDeleteDrawing(const QString &drawId);
    void sendClearPagesByDocId(const QString &docId);
    void sendClearAll();

    int serial() const { return m_serial; }
    void setDocId(const QString &docId) { m_docId = docId; }
    int pageNumber() const { return m_pageNumber; }
    void setPageNumber(int page) { m_pageNumber = page; }
    QString fileName() const { return m_fileName; }
    int totalPage() const { return m_totalPage; }
    void setTotalPage(int total) { m_totalPage = total; }
    QSize baseSize() const { return m_baseSize; }
    QString thumbnailFile() const { return m_thumbnailFile; }
    void setThumbnailFile(const QString &path) { m_thumbnailFile = path; }
    QString drawingBoardFile() const { return m_drawingBoardFile; }
    void setDrawingBoardFile(const QString &path) { m_drawingBoardFile = path; }
    QString flashMovieFile() const { return m_flashMovieFile; }
    void setFlashMovieFile(const QString &path) { m_flashMovieFile = path; }
    QString thumbnailPathByState(int state) const { return m_thumbnailPathByState.value(state); }
    void setThumbnailPathByState(int state, const QString &path) { m_thumbnailPathByState[state] = path; }
    QString drawingBoardPathByState(int state) const { return m_drawingBoardPathByState.value(state); }
    void setDrawingBoardPathByState(int state, const QString &path) { m_drawingBoardPathByState[state] = path; }
    // Emptied after every new download, so the next composed image reads the file.
    void clearImageBytes() { imageBytes.clear(); }
    int downloadAttempts() const { return m_downloadAttempts; }
    void setDownloadAttempts(int attempts) { m_downloadAttempts = attempts; }

    // Queues a page that is not downloaded (state 1) for the download workers.
    void requestDownload();
    // Takes a queued page (state 6) back to state 1.
    void cancelDownload();
    // True when both page files are on disk; otherwise queues the page in
    // front of the others and returns false.
    bool ensureLocalFiles();
    void reportDownloadEnd(bool ok, const QString &message);
    enum class FileStep { Failed, Waiting, Complete, Left };
    // Writes a fetched file of the page (11 its picture, a slide's still,
    // with the thumbnail; 10 a slide's movie) and moves its state: Waiting
    // while a slide's other file is still due, Complete at state 5, Left
    // when the page is no longer being fetched, Failed with the error when
    // a file cannot be written.
    FileStep storeFetchedFile(int requestId, const QByteArray &body, QString *error);
    // Replies to the page's own reload requests (11 the still picture, 10 a
    // slide's movie): the files are written again, and any failure leaves
    // the page in state 7.
    void onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle) override;

    const QList<VelaRunoPixmap *> &doneRecords() const { return m_doneRecords; }
    const QList<VelaRunoPixmap *> &undoneRecords() const { return m_undoneRecords; }
    int selectedIndex() const { return m_selectedIndex; }

    // Page messages need the document gate: publishing, or in an open-host
    // room, live and holding the document.
    static bool documentGateOpen();
    // Animation steps and the clear-all need the stream gate: publishing, or
    // in an open-host room, holding the stream.
    static bool streamGateOpen();
    // The engine clock in open-host rooms, else the record clock, in seconds.
    static int messageTime();

public slots:
    // The end of a download: from state 6 to 5 when it succeeded, else to 1.
    void slotDownLoadEnd(bool ok);

signals:
    void sigShowThumbnail(VelaRunoDocObjectPage *page, QString path);
    void sigShowDrawingBoard(VelaRunoDocObjectPage *page, QString path);
    void sigToDownload(VelaRunoDocObjectPage *page);
    void sigToCancelDownload(VelaRunoDocObjectPage *page);
    void sigDownloadEnd(bool ok, QString message, VelaRunoDocObjectPage *page);

protected:
    void setFileName(const QString &fileName) { m_fileName = fileName; }

private:
    // A record of the page's base size, which is taken from the page
    // picture at first and follows what a slide's records are scaled to.
    VelaRunoPixmap *newRecord(const QSize &overlaySize, bool text);
    // A built record is kept and sent, any other deleted.
    void keepRecord(VelaRunoPixmap *record, bool built);
    void sendPageCommand(int type);

    QList<VelaRunoPixmap *> m_doneRecords;
    int m_serial;
    bool m_useSDK = false;
    QString m_docId;
    int m_pageNumber = 0;
    QString m_fileName;
    QSize m_baseSize;
    int m_downloadAttempts = 0;
    int m_totalPage = 0;
    QString m_url;
    bool wantThumbnailSignal = false;
    bool wantDrawingBoardSignal = false;
    QString m_thumbnailFile;
    QString m_drawingBoardFile;
    QString m_flashMovieFile;
    QList<VelaRunoPixmap *> m_undoneRecords;
    QString m_pageTitle;
    int m_selectedIndex = -1;
    PlotScene *m_scene = nullptr;
    QMap<int, QString> m_thumbnailPathByState;
    QMap<int, QString> m_drawingBoardPathByState;
    int m_state = 0;
    QByteArray imageBytes;
};
