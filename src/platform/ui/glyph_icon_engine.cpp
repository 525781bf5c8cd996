/*
 * Draws a glyph by scaling its grid to the target rectangle and filling the path with a colour
 * looked up at each paint, so a changed palette shows the next time. pixmap() goes through the
 * same paint().
 */
#include "platform/ui/glyph_icon_engine.h"

#include "platform/ui/app_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>

GlyphIconEngine::GlyphIconEngine(IconGlyph glyph, const QColor &color) : m_glyph(glyph), m_color(color) {}

void GlyphIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    // The shorter side sets the scale and the glyph is centred: in 32 by 24 the scale is 1 and the
    // glyph moves 4 to the right.
    const qreal side = std::min(rect.width(), rect.height());
    const qreal scale = side / AppIcons::GridSize;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
    painter->scale(scale, scale);
    painter->fillPath(AppIcons::shape(m_glyph), colorFor(mode));
    painter->restore();
}

QPixmap GlyphIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QIconEngine *GlyphIconEngine::clone() const
{
    return new GlyphIconEngine(m_glyph, m_color);
}

QString GlyphIconEngine::key() const
{
    return QStringLiteral("GlyphIconEngine");
}

QColor GlyphIconEngine::colorFor(QIcon::Mode mode) const
{
    const QPalette palette = QGuiApplication::palette();
    // Checked first, so a disabled icon turns grey even when it has a colour of its own.
    if (mode == QIcon::Disabled)
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    return m_color.isValid() ? m_color : palette.color(QPalette::Active, QPalette::WindowText);
}
