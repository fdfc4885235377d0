#pragma once

#include <QString>

// Opens the properties window of an existing source over the dimmed main
// window and runs it when it has rows to show; both go with deleteLater.
void runSourcePropertiesBox(int kind, const QString &name);
