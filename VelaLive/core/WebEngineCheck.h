#pragma once

#include <QString>
#include <QStringList>

// Why the web engine that runs the realtime page cannot start in this
// process, or an empty text when nothing stands in its way. The engine ends
// the whole process with code 1 when it meets such a problem, long after
// sign-in and without a word to the presenter, so the program asks first.
// arguments: the program's command line, which the engine reads too.
QString webEngineStartProblem(const QStringList &arguments);
