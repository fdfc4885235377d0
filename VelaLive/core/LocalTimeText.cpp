/*
 * Writes the current local time into a 64-byte stack buffer by walking the pattern once, turning
 * each field letter into its zero-padded digits and copying every other character, then makes a
 * QString from the bytes written.
 */
#include "LocalTimeText.h"

#include <ctime>

namespace {

// Fills the digits places from right to left, dropping the last digit of value each step, so value
// 5 with 3 digits gives "005"; returns the position just after the field.
char *writeNumber(char *to, int value, int digits)
{
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        to[i] = char('0' + value % 10);
    return to + digits;
}

} // namespace

QString LocalTimeText::now(const char *pattern)
{
    timespec clock{};
    clock_gettime(CLOCK_REALTIME, &clock);
    std::tm local{};
    localtime_r(&clock.tv_sec, &local);
    char text[64];
    char *at = text;
    // The loop stops once fewer than 5 bytes remain, so even a four-digit field fits and a long
    // pattern is cut short.
    for (const char *p = pattern; *p && at < text + sizeof text - 4; ++p) {
        switch (*p) {
        case 'y': at = writeNumber(at, local.tm_year + 1900, 4); break;
        case 'M': at = writeNumber(at, local.tm_mon + 1, 2); break;
        case 'd': at = writeNumber(at, local.tm_mday, 2); break;
        case 'h': at = writeNumber(at, local.tm_hour, 2); break;
        case 'm': at = writeNumber(at, local.tm_min, 2); break;
        case 's': at = writeNumber(at, local.tm_sec, 2); break;
        case 'z': at = writeNumber(at, int(clock.tv_nsec / 1000000), 3); break;
        default: *at++ = *p; break;
        }
    }
    return QString::fromLatin1(text, int(at - text));
}
