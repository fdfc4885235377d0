#include "CMMNotificationClient.h"

#include <QDebug>
#include <QDir>
#include <QFileSystemWatcher>

namespace {
// Sound devices appear and disappear as nodes of this folder.
const char* const kSoundDeviceFolder = "/dev/snd";
} // namespace

CMMNotificationClient::CMMNotificationClient(QObject* parent)
    : QObject(parent)
{
    connect(this, &CMMNotificationClient::signalAsyncAudioDeviceUpdate, this,
            &CMMNotificationClient::slotAsyncAudioDeviceUpdate, Qt::QueuedConnection);
    connect(&m_timer, &QTimer::timeout, this, &CMMNotificationClient::slotTimeout);
}

int CMMNotificationClient::registerNotificationCallback()
{
    const QString folder = QString::fromLatin1(kSoundDeviceFolder);
    if (!QDir(folder).exists())
        return -1;
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
            qDebug() << "audio device notification" << ++m_notifications;
            emit signalAsyncAudioDeviceUpdate();
        });
    }
    return m_watcher->addPath(folder) || m_watcher->directories().contains(folder) ? 0 : -1;
}

void CMMNotificationClient::slotAsyncAudioDeviceUpdate()
{
    if (m_timer.isActive())
        m_timer.stop();
    m_timer.start(500);
}

void CMMNotificationClient::slotTimeout()
{
    m_timer.stop();
    emit signalAudioDeviceUpdate();
}
