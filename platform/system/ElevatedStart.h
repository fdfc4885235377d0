#pragma once

#include <QString>

// Starts an outside program (the installer) and does not wait for it. Linux
// has no elevation prompt to ask, so the program starts with the rights of
// this process. `parameter` reaches it as exactly one argument, whatever
// blanks or quotes it holds: it is never split into a command line.
// Returns false when the file does not exist or cannot be started.
bool runElevated(const QString &file, const QString &directory, const QString &parameter);
