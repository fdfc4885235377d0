#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

class TestDataDir;

// The file bytes of a picture of one colour, in the given format ("JPG",
// "PNG", ...), as a server would send it or a user would pick it.
QByteArray encodedPicture(const QSize &size, const QColor &color, const char *format = "JPG");

// A scene folder, "scene" in data, whose one source "colour" is a picture of
// one colour over the whole canvas, for the engine's loadScene: tests that
// read the picture back see where everything else stands. Its path, or empty
// when it could not be written.
QString writeColourScene(const TestDataDir &data, const QColor &color);
