/*
 * Exports the engine's public symbols by giving them default visibility.
 */
#pragma once

#define VELAENGINE2_API __attribute__((visibility("default")))
