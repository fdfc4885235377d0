/*
 * Views that do not override these let the strip turn both ways.
 */
#include "IDocPageSwitch.h"

IDocPageSwitch::~IDocPageSwitch() = default;

bool IDocPageSwitch::canGoNextPage()
{
    return true;
}

bool IDocPageSwitch::canGoPreviousPage()
{
    return true;
}
