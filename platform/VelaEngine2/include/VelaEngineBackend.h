#pragma once
// Which media back end the engine runs on: libobs, or the drawn stand-in
// when libobs could not start. The program shows a notice for the latter.

#include "IBroadcastEngine.h"
#include "VelaEngine2Export.h"

#include <functional>
#include <string>

namespace VelaEngineBackend {

// Calls fellBack once with the reason when the engine fell back to the
// stand-in: on an engine thread, or at once when it already has. It is
// called before the engine names the stand-in as its back end, so it must
// not wait for that choice.
VELAENGINE2_API void onFallback(IBroadcastEngine* engine, std::function<void(const std::string& reason)> fellBack);

} // namespace VelaEngineBackend
