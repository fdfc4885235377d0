/*
 * Reads and compares a.b.c versions. fromString fills the three numbers, fromJson adds the forced
 * flag and reason from a server entry, and the operators compare major, then minor, then patch.
 */
#include "VersionInfo.h"

#include <QDebug>
#include <QStringList>
#include <cmath>
#include <tuple>

bool VersionInfo::fromString(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    // Each number is stored as soon as it is read: a bad part leaves the
    // numbers before it and a zero in its own place.
    int *fields[] = {&major, &minor, &patch};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        *fields[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

bool VersionInfo::fromJson(const QJsonObject &entry)
{
    // On failure, forced and reason keep their previous values.
    if (!fromString(entry.value(QStringLiteral("version")).toString()))
        return false;
    const QJsonValue type = entry.value(QStringLiteral("updateType"));
    const double number = type.toDouble();
    // Forced only for a non-zero whole JSON number: 1 or 2 gives true, while 0, 1.5 or the string
    // "1" gives false.
    forced = type.isDouble() && number != 0 && std::trunc(number) == number;
    reason = entry.value(QStringLiteral("reason")).toString();
    qDebug() << "reason:" << reason;
    return true;
}

QString VersionInfo::toString() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

bool VersionInfo::operator<(const VersionInfo &other) const
{
    return std::tie(major, minor, patch) < std::tie(other.major, other.minor, other.patch);
}

bool VersionInfo::operator>(const VersionInfo &other) const
{
    return other < *this;
}

bool VersionInfo::operator==(const VersionInfo &other) const
{
    return std::tie(major, minor, patch) == std::tie(other.major, other.minor, other.patch);
}
