#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

// The file bytes of a picture of one colour, in the given format ("JPG",
// "PNG", ...), as a server would send it or a user would pick it.
QByteArray encodedPicture(const QSize &size, const QColor &color, const char *format = "JPG");
