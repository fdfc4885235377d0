#include "DesktopComposition.h"

bool isDesktopCompositionEnabled()
{
    return true;
}
