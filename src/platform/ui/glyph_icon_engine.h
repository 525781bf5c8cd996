#pragma once

#include "platform/ui/icon_glyph.h"

#include <QColor>
#include <QIconEngine>

// Paints one glyph into any rectangle, so icons stay sharp at every size.
class GlyphIconEngine final : public QIconEngine {
public:
    explicit GlyphIconEngine(IconGlyph glyph, const QColor &color = {});

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    QColor colorFor(QIcon::Mode mode) const;

    IconGlyph m_glyph;
    QColor m_color;
};
