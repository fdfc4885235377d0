#pragma once

#include <QString>

// The base address of one of the service's endpoints: the environment
// variable envVar when set and not empty, else the key iniKey of the
// program's settings file, else defaultAddress. Only "http" and "https"
// addresses with a host count; any other value gives defaultAddress and one
// warning line. Trailing slashes are dropped, so that callers append paths
// that start with "/".
QString readServiceAddress(const char *envVar, const QString &iniKey, const QString &defaultAddress);
