#pragma once
// One run of a command-line tool (ffprobe, ffmpeg) as the libobs tests read
// their recordings with it. Header only: the sanitized twins of the engine's
// tests link nothing else of the support folder.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// The tool's standard output; empty when it did not end within a minute or
// did not succeed.
inline QByteArray toolOutput(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}
