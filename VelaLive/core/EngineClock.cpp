/*
 * Reads the engine's nanosecond clock and truncates it to seconds, e.g. 2999999999 ns gives 2.
 */
#include "EngineClock.h"

#include "CBroadcastEngine.h"

int engineClockSeconds()
{
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    if (!engine)
        return 0;
    return static_cast<int>(static_cast<quint64>(engine->getClockNs()) / 1000000000ULL);
}
