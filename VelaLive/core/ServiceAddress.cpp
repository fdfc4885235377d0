/*
 * Resolves service base addresses from the environment, then the settings file, then a built-in
 * default. Each candidate is checked as an http or https URL with a host and has its trailing
 * slashes removed. Also percent-encodes values for queries and form bodies.
 */
#include "ServiceAddress.h"

#include "CSettings.h"

#include <QDebug>
#include <QUrl>

namespace {
bool isServiceAddress(const QString &value)
{
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

QString withoutTrailingSlashes(QString address)
{
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}
}

QString readServiceAddress(const char *envVar, const QString &iniKey, const QString &defaultAddress)
{
    QString value = qEnvironmentVariable(envVar).trimmed();
    QString source = QString::fromLatin1(envVar);
    // An environment value made only of spaces trims to empty and falls through to the settings
    // key.
    if (value.isEmpty()) {
        value = CSettings::instance()->value(iniKey, defaultAddress).toString().trimmed();
        source = iniKey;
    }
    if (isServiceAddress(value))
        return withoutTrailingSlashes(value);
    // The value is left out of the line: an address may carry a password.
    qWarning().noquote() << source << "holds no http or https address with a host; using" << defaultAddress;
    // The default is returned without the scheme and host check, with only its trailing slashes
    // removed.
    return withoutTrailingSlashes(defaultAddress);
}

QString apiServerAddress()
{
    return readServiceAddress("VELALIVE_API_SERVER", QStringLiteral("Service/ApiServer"),
                              QStringLiteral("http://127.0.0.1:18640"));
}

QString percentEncoded(const QString &value)
{
    // QUrl::toPercentEncoding leaves only letters, digits and "-._~" unencoded by default. For
    // example, "a b&c" becomes "a%20b%26c".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}
