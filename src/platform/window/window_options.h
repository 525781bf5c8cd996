#pragma once

#include "platform/window/title_bar_style.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <optional>

// What the window looks like when it is first shown.
struct WindowOptions {
    std::optional<QSize> size;
    bool center = false;
    bool fullScreen = false;
    // The window's own background, behind the pages. A colour with alpha below
    // 255 lets the desktop show through wherever the content paints nothing;
    // an opaque one becomes the window's palette colour.
    QColor backgroundColor;
    bool skipTaskbar = false;
    TitleBarStyle titleBarStyle = TitleBarStyle::Normal;
    bool windowButtonVisibility = true;
    QString title;
};
