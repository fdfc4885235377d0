#include "VelaRunoDocObjectContentDownloadThreadPool.h"

#include "VelaRunoDocObjectContentDownloadThread.h"
#include "VelaRunoDocObjectPage.h"

VelaRunoDocObjectContentDownloadThreadPool *VelaRunoDocObjectContentDownloadThreadPool::instance()
{
    // Never destroyed: destroying it would delete its workers mid-request.
    static auto *pool = new VelaRunoDocObjectContentDownloadThreadPool;
    return pool;
}

VelaRunoDocObjectContentDownloadThreadPool::VelaRunoDocObjectContentDownloadThreadPool()
{
    for (int i = 0; i < 3; ++i) {
        auto *worker = new VelaRunoDocObjectContentDownloadThread(this);
        connect(worker, &VelaRunoDocObjectContentDownloadThread::finished, this,
                &VelaRunoDocObjectContentDownloadThreadPool::threadFinished);
        m_workers.append(worker);
    }
}

void VelaRunoDocObjectContentDownloadThreadPool::addPage(VelaRunoDocObjectPage *page)
{
    m_queue.push_front(Queued{page, page});
    m_places.insert(page, m_queue.begin());
    dispatch();
}

void VelaRunoDocObjectContentDownloadThreadPool::cancelPage(VelaRunoDocObjectPage *page)
{
    // Its entry nearest the front, as a scan from the front would find.
    const auto place = m_places.constFind(page);
    if (place != m_places.cend())
        unqueue(place.value());
    for (VelaRunoDocObjectContentDownloadThread *worker : qAsConst(m_workers)) {
        if (worker->cancelPage(page))
            break;
    }
    dispatch();
}

void VelaRunoDocObjectContentDownloadThreadPool::dispatch()
{
    // A worker may finish inside downloadPage and dispatch again, so the
    // queue and the workers' states are read afresh each time.
    for (VelaRunoDocObjectContentDownloadThread *worker : qAsConst(m_workers)) {
        while (!worker->isRunning() && !m_queue.empty()) {
            const QPointer<VelaRunoDocObjectPage> page = m_queue.front().page;
            unqueue(m_queue.begin());
            if (page)
                worker->downloadPage(page);
        }
    }
}

void VelaRunoDocObjectContentDownloadThreadPool::unqueue(Queue::iterator entry)
{
    m_places.remove(entry->key, entry);
    m_queue.erase(entry);
}

void VelaRunoDocObjectContentDownloadThreadPool::threadFinished()
{
    dispatch();
}
