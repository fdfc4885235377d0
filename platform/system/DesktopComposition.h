#pragma once

// Whether the desktop composes windows, so that translucent windows show
// what lies below them. The preview's desktop mask tells the engine this,
// and translucent windows draw an opaque equivalent when it is false. On an
// X server it is true while a compositing manager runs; other platforms
// always compose. A check that cannot be made counts as yes.
bool isDesktopCompositionEnabled();
