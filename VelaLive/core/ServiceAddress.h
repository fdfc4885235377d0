#pragma once

#include <QString>

// The base address of one of the service's endpoints: the environment
// variable envVar when set and not empty, else the key iniKey of the
// program's settings file, else defaultAddress. Only "http" and "https"
// addresses with a host count; any other value gives defaultAddress and one
// warning line. Trailing slashes are dropped, so that callers append paths
// that start with "/".
QString readServiceAddress(const char *envVar, const QString &iniKey, const QString &defaultAddress);

// The room API server, which takes the lottery and roll-call reports.
QString apiServerAddress();

// The value as UTF-8 with every byte but A-Z, a-z, 0-9, "-", ".", "_" and "~"
// as "%XX", so that no value taken into a query or a form body can end its
// field or add one.
QString percentEncoded(const QString &value);
