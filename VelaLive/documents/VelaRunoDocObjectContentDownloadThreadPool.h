#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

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

    int queuedCount() const { return m_queue.size(); }
    const QList<VelaRunoDocObjectContentDownloadThread *> &workers() const { return m_workers; }

public slots:
    void threadFinished();

private:
    VelaRunoDocObjectContentDownloadThreadPool();

    // A page whose document went away leaves a null entry, which is skipped.
    QList<QPointer<VelaRunoDocObjectPage>> m_queue;
    QList<VelaRunoDocObjectContentDownloadThread *> m_workers;
};
