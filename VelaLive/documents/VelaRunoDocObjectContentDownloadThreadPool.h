#pragma once

#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QPointer>

#include <list>

class VelaRunoDocObjectContentDownloadThread;
class VelaRunoDocObjectPage;

// The one queue of pages to fetch in the process, served by three workers.
// The page asked for last is served first.
class VelaRunoDocObjectContentDownloadThreadPool : public QObject
{
    Q_OBJECT

public:
    // Made by the first document content; lives until the process ends.
    static VelaRunoDocObjectContentDownloadThreadPool *instance();

    // Puts the page in front of the queue (also when it is queued already).
    void addPage(VelaRunoDocObjectPage *page);
    // Takes the page out of the queue; a worker that holds it finishes it.
    void cancelPage(VelaRunoDocObjectPage *page);
    // Every idle worker takes the first page of the queue.
    void dispatch();

    int queuedCount() const { return int(m_queue.size()); }
    const QList<VelaRunoDocObjectContentDownloadThread *> &workers() const { return m_workers; }

public slots:
    void threadFinished();

private:
    VelaRunoDocObjectContentDownloadThreadPool();

    struct Queued
    {
        // The key it is found by in m_places, also once the page is gone.
        VelaRunoDocObjectPage *key;
        // A page whose document went away leaves a null entry, which is skipped.
        QPointer<VelaRunoDocObjectPage> page;
    };
    using Queue = std::list<Queued>;

    // Takes the entry out of the queue and of m_places.
    void unqueue(Queue::iterator entry);

    Queue m_queue;
    // Where each page's entries are, the latest first: a room's documents
    // may queue hundreds of thousands of pages, and taking a document out
    // cancels each of its pages.
    QMultiHash<VelaRunoDocObjectPage *, Queue::iterator> m_places;
    QList<VelaRunoDocObjectContentDownloadThread *> m_workers;
};
