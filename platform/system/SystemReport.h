#pragma once

#include <QString>

// What the program tells the broadcast engine about the machine it runs on.
// Each reader returns the text "false" when its source holds nothing, so the
// report keeps the same shape on every machine.

// The operating system's product name ("PRETTY_NAME", else "NAME").
QString systemProductName(const QString& osReleasePath = QStringLiteral("/etc/os-release"));

// The operating system's build ("BUILD_ID", else "VERSION_ID").
QString systemCurrentBuild(const QString& osReleasePath = QStringLiteral("/etc/os-release"));

// The first processor's name ("model name", else "Hardware" or "cpu model").
QString processorName(const QString& cpuInfoPath = QStringLiteral("/proc/cpuinfo"));

// Physical cores (distinct package and core id pairs) and logical processors.
// False when the file lists no processor.
bool processorCoreCounts(int* physicalCores, int* logicalProcessors,
                         const QString& cpuInfoPath = QStringLiteral("/proc/cpuinfo"));

// Total physical memory in bytes; -1 when the system does not tell.
qint64 physicalMemoryBytes();
