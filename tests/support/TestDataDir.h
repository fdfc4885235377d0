#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A private data folder for one test: HOME and the XDG folders point into a
// temporary folder, and QStandardPaths' test mode is on, so settings, logs,
// scenes and caches never touch the real user's files.
class TestDataDir
{
public:
    TestDataDir();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    bool writeFile(const QString &name, const QByteArray &data) const;

private:
    QTemporaryDir m_dir;
};
