#pragma once

#include <QJsonObject>
#include <QString>

// A published version a.b.c as the update server lists it, with its forced
// flag and reason. Versions order numerically, so 1.10.0 comes after 1.9.5.
class VersionInfo
{
public:
    bool fromString(const QString &text);
    bool fromJson(const QJsonObject &entry);
    QString toString() const;

    bool operator<(const VersionInfo &other) const;
    bool operator>(const VersionInfo &other) const;
    bool operator==(const VersionInfo &other) const;

    int major = 0;
    int minor = 0;
    int patch = 0;
    bool forced = false;
    QString reason;
};
