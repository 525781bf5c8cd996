/*
 * Keeps the shared border and corner radius as function-local statics, so callers get references
 * to one object each, while the start-up window options are filled in afresh on each call.
 */
#include "widgets/app_config.h"

const BorderRadius &AppConfig::defaultBorderRadius()
{
    static const BorderRadius radius = BorderRadius::all(4);
    return radius;
}

const Border &AppConfig::defaultBorder()
{
    static const Border border = [] {
        QColor grey(Qt::gray);
        // At half opacity the edge blends with what lies beneath it.
        grey.setAlphaF(0.5f);
        return Border{grey, 1, Qt::SolidLine};
    }();
    return border;
}

WindowOptions startupWindowOptions()
{
    WindowOptions options;
    options.center = true;
    options.fullScreen = true;
    options.backgroundColor = QColor(0, 0, 0, 0);
    options.skipTaskbar = false;
    options.titleBarStyle = TitleBarStyle::Normal;
    options.windowButtonVisibility = true;
    options.title = QStringLiteral("Veltra");
    return options;
}
