#pragma once
// Runs of command-line tools (ffprobe, ffmpeg) as the libobs tests read their
// recordings and make their clips with them. Header only: the sanitized twins
// of the engine's tests link nothing else of the support folder.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <algorithm>

// Whether the tool ended within a minute and succeeded; its standard output
// goes to out when given.
inline bool runTool(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (out)
        *out = process.readAllStandardOutput();
    return true;
}

// The tool's standard output; empty when it did not end within a minute or
// did not succeed.
inline QByteArray toolOutput(const QString &program, const QStringList &args)
{
    QByteArray out;
    runTool(program, args, &out);
    return out;
}

// The longest gap between two pictures of a recording, in seconds; -1 when
// it holds fewer than two.
inline double longestPictureGap(const QString &recording)
{
    const QByteArray out = toolOutput(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0",
                                                                  "-show_entries", "packet=pts_time", "-of",
                                                                  "csv=p=0", recording});
    QList<double> times;
    for (const QByteArray &line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            times << line.trimmed().toDouble();
    if (times.size() < 2)
        return -1;
    std::sort(times.begin(), times.end());
    double gap = 0;
    for (int i = 1; i < times.size(); ++i)
        gap = std::max(gap, times[i] - times[i - 1]);
    return gap;
}

// Writes a clip of the test pattern, every picture different, with a tone;
// false when ffmpeg could not.
inline bool writeTestClip(const QString &path, int seconds)
{
    const QString length = QStringLiteral(":duration=%1").arg(seconds);
    return runTool(QStringLiteral("ffmpeg"),
                   {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25" + length, "-f", "lavfi",
                    "-i", "sine=frequency=440" + length, "-c:v", "mpeg4", "-c:a", "aac", path});
}
