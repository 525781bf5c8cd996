#pragma once

#include <QPainterPath>
#include <QRectF>

// Corner radii of a rounded rectangle, in logical pixels.
struct BorderRadius {
    qreal topLeft = 0;
    qreal topRight = 0;
    qreal bottomRight = 0;
    qreal bottomLeft = 0;

    static constexpr BorderRadius all(qreal radius) { return {radius, radius, radius, radius}; }

    bool isUniform() const { return topLeft == topRight && topRight == bottomRight && bottomRight == bottomLeft; }

    // The outline of rect with these corners, for painting and clipping.
    QPainterPath path(const QRectF &rect) const;
};
