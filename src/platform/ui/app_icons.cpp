#include "platform/ui/app_icons.h"

#include "platform/ui/glyph_icon_engine.h"

#include <QPainterPathStroker>

namespace {

QPainterPath stroked(const QPainterPath &line, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line);
}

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
    shackle.arcTo(QRectF(8.5, 4, 7, 7), 180, -180);
    shackle.lineTo(15.5, 10);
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

QPainterPath bookmarkOutline()
{
    QPainterPath ribbon;
    ribbon.moveTo(6.5, 3.5);
    ribbon.lineTo(17.5, 3.5);
    ribbon.lineTo(17.5, 20.5);
    ribbon.lineTo(12, 16.5);
    ribbon.lineTo(6.5, 20.5);
    ribbon.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(2);
    stroker.setJoinStyle(Qt::MiterJoin);
    return stroker.createStroke(ribbon);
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
    return board.subtracted(lines).united(clip);
}

} // namespace

QIcon AppIcons::icon(IconGlyph glyph, const QColor &color)
{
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
    case IconGlyph::BookmarkBorder:
        return bookmarkOutline();
    case IconGlyph::Assignment:
        return assignment();
    }
    return {};
}
