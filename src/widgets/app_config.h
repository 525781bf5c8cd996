#pragma once

#include "platform/ui/border.h"
#include "platform/ui/border_radius.h"
#include "platform/window/window_options.h"

// The visual constants that the cards of the class and exam lists share.
// Each is made once, on first use.
class AppConfig final {
public:
    AppConfig() = delete;

    // Radius 4 on all four corners.
    static const BorderRadius &defaultBorderRadius();

    // Solid, width 1, on all four sides, in Qt's standard grey at 50 % opacity.
    static const Border &defaultBorder();
};

// The window options start-up shows the window with: centred, full screen,
// fully transparent background, in the task bar, the platform's title bar
// with its buttons.
WindowOptions startupWindowOptions();
