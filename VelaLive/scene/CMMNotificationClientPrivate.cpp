/*
 * Bridges the endpoint monitor to its observer. Registering hands this object to the monitor as
 * its callback, and each state change reaches the observer as onDeviceChanged, then
 * onDeviceStateChanged. Destruction unregisters again.
 */
#include "CMMNotificationClientPrivate.h"

#include "CMMNotificationClientPrivateObserver.h"

CMMNotificationClientPrivate::CMMNotificationClientPrivate(CMMNotificationClientPrivateObserver* observer)
    : m_observer(observer)
{
}

CMMNotificationClientPrivate::~CMMNotificationClientPrivate()
{
    unregisterNotificationCallback();
}

int CMMNotificationClientPrivate::registerNotificationCallback()
{
    return m_monitor.registerCallback(this);
}

void CMMNotificationClientPrivate::unregisterNotificationCallback()
{
    m_monitor.unregister();
}

void CMMNotificationClientPrivate::onEndpointStateChanged(const char* deviceId, uint32_t newState)
{
    m_observer->onDeviceChanged();
    m_observer->onDeviceStateChanged(deviceId, newState);
}

void CMMNotificationClientPrivate::onEndpointAdded(const char*)
{
}
