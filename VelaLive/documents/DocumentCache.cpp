/*
 * Keeps document files and thumbnails in one per-user cache folder under Qt's cache location. Each
 * write first ensures the folder exists, then checks that the target lies inside it, both by clean
 * path and by the canonical path of the deepest part that exists, so that links cannot lead out.
 * Helpers validate path sections, check for non-empty files and collapse repeated slashes.
 */
#include "DocumentCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

QString cleanRoot()
{
    return QDir::cleanPath(documentCacheRoot());
}

// The canonical form of the deepest folder of the path that exists.
QString canonicalExistingPart(const QString &path)
{
    QString probe = QDir::cleanPath(path);
    // Walks up one folder at a time, for example from /a/b/c to /a/b to /a, until something
    // exists; a path that runs out at the top gives an empty result.
    while (!probe.isEmpty() && !QFileInfo::exists(probe)) {
        const int slash = probe.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QString();
        probe.truncate(slash);
    }
    return QFileInfo(probe).canonicalFilePath();
}

bool below(const QString &path, const QString &root)
{
    // Compares at a separator boundary, so /cache/docs is not treated as lying below /cache/doc,
    // and an empty root matches nothing.
    return !root.isEmpty() && (path == root || path.startsWith(root + QLatin1Char('/')));
}

} // namespace

QString documentCacheRoot()
{
    // Computed once per process; the trailing slash is dropped wherever cleanRoot is used.
    static const QString root =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/runoveladoc/");
    return root;
}

bool ensureDocumentCacheRoot()
{
    const QString root = cleanRoot();
    // An existing folder is accepted as it is, and its permissions are left unchanged.
    if (QFileInfo(root).isDir())
        return true;
    if (!QDir().mkpath(QFileInfo(root).path()) || !QDir().mkdir(root))
        return false;
    // Only a newly made folder is restricted to its owner.
    return QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool isSafePathSection(const QString &section)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]+$"));
    // Empty sections fail the pattern, because it needs at least one allowed character.
    return section != QLatin1String(".") && section != QLatin1String("..") && allowed.match(section).hasMatch();
}

bool isInsideDocumentCache(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QString clean = QDir::cleanPath(path);
    const QString root = cleanRoot();
    // The cache folder itself is not a valid target.
    if (clean == root || !below(clean, root))
        return false;
    // A link inside the cache must not lead out of it.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    return below(canonicalExistingPart(clean), canonicalRoot);
}

QString singleSlashed(QString path)
{
    // A single replace pass turns "a///b" into "a//b", so the loop repeats until "a/b".
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

bool presentFile(const QString &path)
{
    const QFileInfo info(singleSlashed(path));
    // A file with zero bytes counts as absent.
    return info.exists() && info.size() != 0;
}

QString slideStillOf(QString path)
{
    // Every occurrence of "swf" in the path is replaced, for example "p/1.swf" becomes "p/1.jpg".
    return path.replace(QStringLiteral("swf"), QStringLiteral("jpg"));
}

bool writeCacheFile(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!ensureDocumentCacheRoot() || !isInsideDocumentCache(path)) {
        *error = QStringLiteral("outside the document cache: %1").arg(path);
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncates an existing file; a short write is reported as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool writeThumbnail(const QString &picture, const QString &thumbnail, QString *error, int saveAttempts)
{
    QPixmap pixmap;
    if (!pixmap.load(picture)) {
        *error = QStringLiteral("加载图片失败");
        return false;
    }
    // Always exactly 200 by 150 pixels; the picture's aspect ratio is not kept.
    const QPixmap small = pixmap.scaled(200, 150, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int attempt = 0; attempt < saveAttempts; ++attempt) {
        // The location is checked again on every attempt; a failed check, or a count of zero or
        // less, ends with the save error.
        if (!ensureDocumentCacheRoot() || !isInsideDocumentCache(thumbnail))
            break;
        QDir().mkpath(QFileInfo(thumbnail).absolutePath());
        if (small.save(thumbnail))
            return true;
    }
    *error = QStringLiteral("保存缩略图失败");
    return false;
}
