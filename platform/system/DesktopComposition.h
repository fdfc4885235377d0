#pragma once

// Whether the desktop composes windows. The preview's desktop mask tells the
// engine this. Linux desktops draw every window through the display server's
// own composition path, so the answer is yes; a check that cannot be made
// counts as yes as well.
bool isDesktopCompositionEnabled();
