/*
 * Reads os-release and cpuinfo files line by line and picks fields out of them. The os-release
 * readers try their keys in order and return the first non-empty value, or "false". The cpuinfo
 * readers split each line at its first colon. Core counts come from the blank-line-separated
 * processor blocks, and memory from sysconf.
 */
#include "SystemReport.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <unistd.h>

namespace {

QStringList readLines(const QString& path)
{
    QFile file(path);
    // An unreadable file gives no lines, so the callers answer "false" or false.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// KEY=value lines; the value may be quoted.
QString osReleaseValue(const QStringList& lines, const QString& key)
{
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : lines) {
        // The "=" in the prefix keeps "NAME" from matching a "PRETTY_NAME=" line.
        if (!line.startsWith(prefix))
            continue;
        QString value = line.mid(prefix.size()).trimmed();
        // Quotes are stripped only when both ends carry the same mark: NAME="Example OS" gives
        // Example OS, and 'x" stays as it is.
        if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')))
            && value.endsWith(value.at(0)))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

QString firstOf(const QStringList& lines, const QStringList& keys)
{
    for (const QString& key : keys) {
        const QString value = osReleaseValue(lines, key);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("false");
}

// "key<tab>: value" lines of /proc/cpuinfo.
bool cpuInfoField(const QString& line, QString* key, QString* value)
{
    // Only the first colon splits the line, so values keep any colons of their own.
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    *key = line.left(colon).trimmed();
    *value = line.mid(colon + 1).trimmed();
    return true;
}

} // namespace

QString systemProductName(const QString& osReleasePath)
{
    return firstOf(readLines(osReleasePath), {QStringLiteral("PRETTY_NAME"), QStringLiteral("NAME")});
}

QString systemCurrentBuild(const QString& osReleasePath)
{
    return firstOf(readLines(osReleasePath), {QStringLiteral("BUILD_ID"), QStringLiteral("VERSION_ID")});
}

QString processorName(const QString& cpuInfoPath)
{
    static const QStringList keys = {QStringLiteral("model name"), QStringLiteral("Hardware"),
                                     QStringLiteral("cpu model")};
    const QStringList lines = readLines(cpuInfoPath);
    // Keys are the outer loop, so a "model name" line anywhere wins over an earlier "Hardware"
    // line; within one key, the first line found is returned.
    for (const QString& wanted : keys) {
        for (const QString& line : lines) {
            QString key, value;
            if (cpuInfoField(line, &key, &value) && key == wanted && !value.isEmpty())
                return value;
        }
    }
    return QStringLiteral("false");
}

bool processorCoreCounts(int* physicalCores, int* logicalProcessors, const QString& cpuInfoPath)
{
    int logical = 0;
    QSet<QString> cores;
    QString package, core;
    // Each block adds its package/core pair, and the set merges repeats: four blocks with physical
    // id 0 and core ids 0, 1, 0, 1 give 2 cores and 4 logical processors. A block without a core
    // id adds nothing.
    auto endBlock = [&] {
        if (!core.isEmpty())
            cores.insert(package + QLatin1Char('/') + core);
        package.clear();
        core.clear();
    };
    for (const QString& line : readLines(cpuInfoPath)) {
        QString key, value;
        if (line.trimmed().isEmpty()) {
            endBlock();
            continue;
        }
        if (!cpuInfoField(line, &key, &value))
            continue;
        if (key == QLatin1String("processor"))
            ++logical;
        else if (key == QLatin1String("physical id"))
            package = value;
        else if (key == QLatin1String("core id"))
            core = value;
    }
    // Closes the last block when the file does not end with a blank line.
    endBlock();
    if (logical == 0)
        return false;
    // Without topology lines every logical processor is its own core.
    *physicalCores = cores.isEmpty() ? logical : cores.size();
    *logicalProcessors = logical;
    return true;
}

qint64 physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return -1;
    // Multiplied as 64-bit values, so the product cannot overflow a 32-bit long.
    return qint64(pages) * qint64(pageSize);
}
