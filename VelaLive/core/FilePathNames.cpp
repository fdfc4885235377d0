/*
 * Thin QFileInfo wrappers; for "/a/b/c.tar.gz" they give "a", "b", "c" and "c.tar.gz".
 */
#include "FilePathNames.h"

#include <QFileInfo>

QString fileGrandParentName(const QString &path)
{
    return QFileInfo(QFileInfo(QFileInfo(path).path()).path()).completeBaseName();
}

QString fileParentName(const QString &path)
{
    return QFileInfo(QFileInfo(path).path()).completeBaseName();
}

QString fileBaseNameOf(const QString &path)
{
    return QFileInfo(path).baseName();
}

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}
