#pragma once

#include <QByteArray>
#include <QString>

// The disk cache of document pages: one folder per room, below it one per
// document with its page files and thumbnails.

// The per-user cache folder + "/runoveladoc/", fixed at the first call.
QString documentCacheRoot();
// Creates the root with owner-only access when it is missing; false when it
// cannot be made.
bool ensureDocumentCacheRoot();
// A section of a server-given URL may name a folder or file of the cache
// only when it is made of letters, digits, ".", "_" and "-", and is neither
// "." nor "..".
bool isSafePathSection(const QString &section);
// True when the root exists and the path lies below it, also once the links
// of its existing folders are resolved.
bool isInsideDocumentCache(const QString &path);
// The path with every "//" made "/", as paths are tested for files.
QString singleSlashed(QString path);
// True when the file (its path single-slashed) exists and is not empty.
bool presentFile(const QString &path);
// Slide pages keep their still picture beside the movie: the path or URL
// with every "swf" made "jpg".
QString slideStillOf(QString path);
// Writes the bytes to a file of the cache, creating its folder; false with
// the reason when the path is outside the cache or the file cannot be written.
bool writeCacheFile(const QString &path, const QByteArray &bytes, QString *error);
// Reads the page picture and stores its 200 x 150 thumbnail (the aspect
// ratio is not kept), creating the thumbnail's folder before each of the
// save attempts; false with the reason when the picture cannot be read or
// the thumbnail not saved.
bool writeThumbnail(const QString &picture, const QString &thumbnail, QString *error, int saveAttempts = 1);
