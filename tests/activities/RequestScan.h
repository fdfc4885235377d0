#pragma once

#include "HttpRequest.h"

#include <QtTest>

// Runs the request manager's once-a-second time-out scan that many times, so
// a test reaches a request's time-out without waiting for it.
inline void scanTicks(int count)
{
    for (int i = 0; i < count; ++i)
        QVERIFY(QMetaObject::invokeMethod(HttpRequest::instance(), "eventLoop"));
}
