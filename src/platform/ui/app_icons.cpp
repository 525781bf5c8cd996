/*
 * Builds each glyph as an area to be filled, on a 24 by 24 grid with y pointing down. Lines become
 * areas through stroked(), united() joins parts, and subtracted() cuts holes that let the
 * background show. shape() picks the path for a glyph, while icon() only wraps the glyph in an
 * engine, which asks for the shape when it paints.
 */
#include "platform/ui/app_icons.h"

#include "platform/ui/glyph_icon_engine.h"

#include <QPainterPathStroker>
#include <QtMath>

namespace {

// The area reaches width / 2 to each side, and the round caps lengthen both ends by as much: a
// line from x 5 to 19 with width 2 covers 4 to 20.
QPainterPath stroked(const QPainterPath &line, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line);
}

// The first point only sets the start; without that move the line would begin at the grid's
// origin. No points give an empty path, and the line is not closed.
QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// The radius runs to the middle of the band: radius 9 with width 2 covers 8 to 10, so the outlined
// error icon is as large as the solid one of radius 10.
QPainterPath ring(QPointF centre, qreal radius, qreal width)
{
    return circle(centre, radius + width / 2).subtracted(circle(centre, radius - width / 2));
}

QPainterPath exclamationMark()
{
    return stroked(polyline({{12, 7.5}, {12, 12.5}}), 2).united(circle({12, 16.2}, 1.2));
}

QPainterPath eye()
{
    QPainterPath outline;
    outline.moveTo(2, 12);
    // A quadratic curve gets only halfway to its control point, so the lids peak at y 7 and 17,
    // not at 2 and 22.
    outline.quadTo(12, 2, 22, 12);
    outline.quadTo(12, 22, 2, 12);
    outline.closeSubpath();
    return stroked(outline, 2).united(circle({12, 12}, 3));
}

QPainterPath person()
{
    QPainterPath body;
    body.moveTo(4, 20);
    body.cubicTo(4, 13.5, 20, 13.5, 20, 20);
    body.closeSubpath();
    return circle({12, 7.5}, 4).united(body);
}

QPainterPath lock()
{
    QPainterPath body;
    body.addRoundedRect(QRectF(5, 10, 14, 11), 2, 2);
    QPainterPath shackle;
    shackle.moveTo(8.5, 10);
    shackle.lineTo(8.5, 7.5);
    // Starts at the left end, and the negative sweep goes clockwise over the top to (15.5, 7.5),
    // where the right leg begins.
    shackle.arcTo(QRectF(8.5, 4, 7, 7), 180, -180);
    shackle.lineTo(15.5, 10);
    // The keyhole is cut last, from body and shackle together.
    return body.united(stroked(shackle, 2)).subtracted(circle({12, 15.5}, 1.6));
}

QPainterPath warningTriangle()
{
    QPainterPath triangle;
    triangle.moveTo(12, 2.5);
    triangle.lineTo(22.5, 20.5);
    triangle.lineTo(1.5, 20.5);
    triangle.closeSubpath();
    const QPainterPath mark = stroked(polyline({{12, 9}, {12, 13.5}}), 2).united(circle({12, 17}, 1.2));
    return triangle.subtracted(mark);
}

QPainterPath stopwatch()
{
    return ring({12, 13.5}, 7.5, 2)
        .united(stroked(polyline({{12, 13.5}, {12, 9}}), 2))
        .united(stroked(polyline({{9.5, 2.5}, {14.5, 2.5}}), 2))
        .united(stroked(polyline({{18.5, 6}, {20, 4.5}}), 2));
}

QPainterPath listLines()
{
    QPainterPath path;
    // Each pass adds one row, a bullet and its line, at that height.
    for (const qreal y : {7.0, 12.0, 17.0})
        path = path.united(circle({5, y}, 1.3)).united(stroked(polyline({{9, y}, {20, y}}), 2));
    return path;
}

QPainterPath starOutline()
{
    QPainterPath star;
    for (int point = 0; point < 10; ++point) {
        // Even points are tips and odd ones the notches between them, 36 degrees apart. Starting
        // at -90 puts point 0 straight up at (12, 3); point 5 is the bottom notch at (12, 16.5).
        const qreal radius = point % 2 == 0 ? 9.5 : 4;
        const qreal angle = qDegreesToRadians(-90.0 + point * 36.0);
        const QPointF at(12 + radius * qCos(angle), 12.5 + radius * qSin(angle));
        if (point == 0)
            star.moveTo(at);
        else
            star.lineTo(at);
    }
    star.closeSubpath();
    return stroked(star, 1.8);
}

QPainterPath paperPlane()
{
    QPainterPath plane;
    plane.moveTo(3, 20);
    plane.lineTo(21, 12);
    plane.lineTo(3, 4);
    plane.lineTo(3, 10.5);
    // Goes in to (15, 12) and back out, leaving a wedge-shaped slit that is 3 high at the left
    // edge and narrows to a point.
    plane.lineTo(15, 12);
    plane.lineTo(3, 13.5);
    plane.closeSubpath();
    return plane;
}

QPainterPath bookmarkOutline()
{
    // The last point repeats the first, because polyline() does not close its path.
    return stroked(polyline({{6.5, 3.5}, {17.5, 3.5}, {17.5, 20.5}, {12, 16}, {6.5, 20.5}, {6.5, 3.5}}), 2);
}

QPainterPath threeDots()
{
    return circle({12, 5.5}, 2).united(circle({12, 12}, 2)).united(circle({12, 18.5}, 2));
}

QPainterPath clockFace()
{
    return ring({12, 12}, 8.5, 2).united(stroked(polyline({{12, 7}, {12, 12}, {15.5, 14}}), 2));
}

// A clipboard with lines of text on it.
QPainterPath assignment()
{
    QPainterPath board;
    board.addRoundedRect(QRectF(4, 4, 16, 18), 2, 2);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(9, 2, 6, 4), 1.5, 1.5);
    QPainterPath lines = stroked(polyline({{8, 11}, {16, 11}}), 1.6);
    lines = lines.united(stroked(polyline({{8, 14.5}, {16, 14.5}}), 1.6));
    lines = lines.united(stroked(polyline({{8, 18}, {13, 18}}), 1.6));
    // The text lines are holes in the board; the clip is added afterwards and covers the board's
    // top edge.
    return board.subtracted(lines).united(clip);
}

} // namespace

QIcon AppIcons::icon(IconGlyph glyph, const QColor &color)
{
    // QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(glyph, color));
}

QPainterPath AppIcons::shape(IconGlyph glyph)
{
    switch (glyph) {
    case IconGlyph::Close:
        return stroked(polyline({{6, 6}, {18, 18}}), 2).united(stroked(polyline({{18, 6}, {6, 18}}), 2));
    case IconGlyph::ArrowBack:
        return stroked(polyline({{19, 12}, {5, 12}}), 2).united(stroked(polyline({{12, 5}, {5, 12}, {12, 19}}), 2));
    case IconGlyph::ErrorOutline:
        return ring({12, 12}, 9, 2).united(exclamationMark());
    case IconGlyph::Error:
        return circle({12, 12}, 10).subtracted(exclamationMark());
    case IconGlyph::CheckCircle:
        return circle({12, 12}, 10).subtracted(stroked(polyline({{7.5, 12.5}, {10.5, 15.5}, {16.5, 9}}), 2));
    case IconGlyph::Person:
        return person();
    case IconGlyph::Lock:
        return lock();
    case IconGlyph::Visibility:
        return eye();
    case IconGlyph::VisibilityOff: {
        const QPainterPath slash = polyline({{4, 4}, {20, 20}});
        // The wide stroke first clears a band through the eye, then the narrow one is drawn in it,
        // leaving a gap of (5 - 2) / 2 = 1.5 on each side of the slash.
        return eye().subtracted(stroked(slash, 5)).united(stroked(slash, 2));
    }
    case IconGlyph::ArrowForward:
        return stroked(polyline({{5, 12}, {19, 12}}), 2).united(stroked(polyline({{12, 5}, {19, 12}, {12, 19}}), 2));
    case IconGlyph::Check:
        return stroked(polyline({{5, 12.5}, {9.5, 17}, {19, 7}}), 2);
    case IconGlyph::Warning:
        return warningTriangle();
    case IconGlyph::Timer:
        return stopwatch();
    case IconGlyph::List:
        return listLines();
    case IconGlyph::StarOutline:
        return starOutline();
    case IconGlyph::Send:
        return paperPlane();
    case IconGlyph::BookmarkOutline:
        return bookmarkOutline();
    case IconGlyph::MoreVert:
        return threeDots();
    case IconGlyph::Clock:
        return clockFace();
    case IconGlyph::Assignment:
        return assignment();
    }
    // Reached only by a value outside the cases above; the empty path paints nothing.
    return {};
}
