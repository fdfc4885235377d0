/*
 * Checks that the path names an executable regular file, then starts it detached in the given
 * directory, with the parameter as its only argument.
 */
#include "ElevatedStart.h"

#include <QFileInfo>
#include <QProcess>

bool runElevated(const QString &file, const QString &directory, const QString &parameter)
{
    const QFileInfo info(file);
    if (!info.isFile() || !info.isExecutable())
        return false;
    return QProcess::startDetached(info.absoluteFilePath(), QStringList{parameter}, directory);
}
