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

// Writes a clip of the test pattern, every picture different, with a tone;
// false when ffmpeg could not.
inline bool writeTestClip(const QString &path, int seconds)
{
    const QString length = QStringLiteral(":duration=%1").arg(seconds);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25" + length, "-f", "lavfi", "-i",
                  "sine=frequency=440" + length, "-c:v", "mpeg4", "-c:a", "aac", path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}
