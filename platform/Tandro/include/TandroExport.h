/*
 * Exports TANDRO_API-marked symbols with GCC/Clang default visibility.
 */
#pragma once

#define TANDRO_API __attribute__((visibility("default")))
