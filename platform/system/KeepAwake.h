#pragma once

// Tells the desktop that the user is active, so that neither the screen saver
// nor the power manager puts the machine to sleep during a lesson. The call
// goes to the session bus's screen-saver service without waiting for an
// answer; without a session bus nothing happens. Returns whether the call
// was handed to a bus.
bool keepSystemAwake();
