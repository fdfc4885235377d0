#pragma once

// The engine clock in whole seconds, the time stamp of room messages in
// open-host rooms; 0 while the adapter holds no engine.
int engineClockSeconds();
