/*
 * Splits a launch URL on '/' and fills a LaunchUrl: a count of four or six parts decides between
 * the form and an immediate sign-in, and any other count leaves it Invalid.
 */
#include "LaunchUrl.h"

#include <QStringList>
#include <QUrl>

LaunchUrl LaunchUrl::parse(const QString &url)
{
    LaunchUrl result;
    const QStringList parts = url.split(QLatin1Char('/'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 4 && parts.size() != 6)
        return result;

    result.userId = parts.at(2);
    result.roomId = parts.at(3);
    if (parts.size() == 4) {
        result.kind = Form;
        return result;
    }
    result.kind = SignIn;
    const QString once = QUrl::fromPercentEncoding(parts.at(4).toUtf8());
    result.displayName = encodeDisplayName(QUrl::fromPercentEncoding(once.toUtf8()));
    result.password = QUrl::fromPercentEncoding(parts.at(5).toUtf8());
    return result;
}

QString LaunchUrl::encodeDisplayName(const QString &name)
{
    return QString::fromLatin1(name.toUtf8().toPercentEncoding());
}
