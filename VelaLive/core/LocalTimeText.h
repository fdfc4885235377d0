#pragma once

#include <QString>

// The local time now, written field by field without QDateTime's
// formatter: for texts made many times a second, such as log lines and
// drawing ids.
class LocalTimeText
{
public:
    // pattern: 'y' the year in four digits, 'M' the month, 'd' the day, 'h'
    // the hour (00 to 23), 'm' the minute, 's' the second, each in two
    // digits, 'z' the milliseconds in three; any other character as it is.
    // The fields are those QDateTime::currentDateTime() gives.
    static QString now(const char *pattern);
};
