/*
 * Makes one-colour pictures for tests. encodedPicture encodes one in memory in the requested
 * format. writeColourScene saves a small PNG and then writes a one-source scene file that points
 * at that PNG by its full path.
 */
#include "TestPictures.h"

#include "TestDataDir.h"

#include <VelaTypes.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray encodedPicture(const QSize &size, const QColor &color, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString writeColourScene(const TestDataDir &data, const QColor &color)
{
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(color);
    const QString file = data.filePath(QStringLiteral("colour.png"));
    if (!picture.save(file))
        return QString();
    // The source records the picture file's absolute path, so the scene can be loaded without
    // knowing where the data folder is.
    const QJsonObject colour{{"name", "colour"},    {"kind", int(Vela::SourcePicture)},
                             {"visible", true},     {"active", true},
                             {"state", true},       {"transform", QJsonArray{0.0, 0.0, 1.0, 1.0, 0, 0}},
                             {"imageFile", file}};
    // If either the picture or the scene file fails to write, the function answers an empty path,
    // so a caller can check isEmpty() before loading.
    if (!data.writeFile(QStringLiteral("scene/scene1.json"),
                        QJsonDocument(QJsonObject{{"version", 1}, {"sources", QJsonArray{colour}}}).toJson()))
        return QString();
    // The answer is the scene folder, not the scene file inside it.
    return data.filePath(QStringLiteral("scene"));
}
