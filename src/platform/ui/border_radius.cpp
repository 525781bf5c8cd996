/*
 * Traces the rounded rectangle clockwise from the top edge, joining straight sides with quarter
 * arcs.
 */
#include "platform/ui/border_radius.h"

#include <algorithm>

QPainterPath BorderRadius::path(const QRectF &rect) const
{
    // A corner can be at most half the shorter side, as in CSS.
    const qreal limit = std::min(rect.width(), rect.height()) / 2;
    // In a box of 100 by 20 the limit is 10, so a radius of 16 becomes 10; a negative one becomes
    // 0.
    const qreal tl = std::clamp(topLeft, 0.0, limit);
    const qreal tr = std::clamp(topRight, 0.0, limit);
    const qreal br = std::clamp(bottomRight, 0.0, limit);
    const qreal bl = std::clamp(bottomLeft, 0.0, limit);

    QPainterPath outline;
    outline.moveTo(rect.left() + tl, rect.top());
    outline.lineTo(rect.right() - tr, rect.top());
    // Qt measures angles anticlockwise from three o'clock, so 90 with a sweep of -90 runs from the
    // corner's top to its right side. A radius of 0 adds no arc and leaves the corner square.
    outline.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    outline.lineTo(rect.right(), rect.bottom() - br);
    outline.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    outline.lineTo(rect.left() + bl, rect.bottom());
    outline.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    outline.lineTo(rect.left(), rect.top() + tl);
    outline.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    outline.closeSubpath();
    return outline;
}
