#pragma once

#include <QString>

// Names taken from a file path or page URL path.

// Complete base name of the folder two levels above the path.
QString fileGrandParentName(const QString &path);
// Complete base name of the path's own folder.
QString fileParentName(const QString &path);
// The file name without any suffix.
QString fileBaseNameOf(const QString &path);
// The file name with its suffixes.
QString fileNameOf(const QString &path);
