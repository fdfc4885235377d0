/*
 * The constructor redirects the environment only when the temporary folder exists, so an invalid
 * TestDataDir leaves HOME and the XDG variables as they were. writeFile puts files anywhere under
 * the folder.
 */
#include "TestDataDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

TestDataDir::TestDataDir()
{
    if (!m_dir.isValid())
        return;
    const QString home = m_dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    QStandardPaths::setTestModeEnabled(true);
}

bool TestDataDir::writeFile(const QString &name, const QByteArray &data) const
{
    const QString target = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    // Parent folders of a nested name are made first. The call fails when the file cannot be
    // opened or fewer bytes were written than were given.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
