#pragma once
// Test control of the audio-endpoint monitors: queue reports as the system
// would send them and wait until they were delivered. Not for the program.

#include <cstdint>
#include <string>

namespace AudioEndpointControl {

// Queues a state report for every registered monitor.
void queueStateChange(const std::string &deviceId, uint32_t newState);
// Queues an added-device report for every registered monitor.
void queueDeviceAdded(const std::string &deviceId);
// How many monitors are registered now.
int registeredMonitors();
// Reports that observers have returned from, counted over the whole process.
int deliveredReports();
// Waits until at least count reports have been delivered.
bool waitForDelivered(int count, int timeoutMs);

} // namespace AudioEndpointControl
