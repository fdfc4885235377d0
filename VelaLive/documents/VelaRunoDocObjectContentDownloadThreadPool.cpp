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
    m_queue.prepend(page);
    dispatch();
}

void VelaRunoDocObjectContentDownloadThreadPool::cancelPage(VelaRunoDocObjectPage *page)
{
    for (int i = 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i) == page) {
            m_queue.removeAt(i);
            break;
        }
    }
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
        while (!worker->isRunning() && !m_queue.isEmpty()) {
            QPointer<VelaRunoDocObjectPage> page = m_queue.takeFirst();
            if (page)
                worker->downloadPage(page);
        }
    }
}

void VelaRunoDocObjectContentDownloadThreadPool::threadFinished()
{
    dispatch();
}
