#pragma once

#include <QString>

// A tool tip reads its text as markup whenever the text looks like markup.
// Texts from the service, a file, a device or another user go through here,
// so that they always show as written.
QString plainToolTip(const QString &text);
