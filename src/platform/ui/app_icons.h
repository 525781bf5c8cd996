#pragma once

#include "platform/ui/icon_glyph.h"

#include <QColor>
#include <QIcon>
#include <QPainterPath>

// Our own icons, drawn as vector shapes at whatever size is asked for.
class AppIcons final {
public:
    AppIcons() = delete;

    // An icon for a glyph; without a colour it follows the palette's
    // window text (greyed out when disabled).
    static QIcon icon(IconGlyph glyph, const QColor &color = {});

    // The glyph's filled shape on a 24 by 24 grid.
    static QPainterPath shape(IconGlyph glyph);

    static constexpr qreal GridSize = 24;
};
