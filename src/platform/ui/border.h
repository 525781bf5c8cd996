#pragma once

#include <QColor>
#include <QPen>

// A border drawn alike on all four sides of a box.
struct Border {
    QColor color;
    qreal width = 1;
    Qt::PenStyle style = Qt::SolidLine;

    // A pen for painting the border; a stroke of width w lies w/2 inside the box.
    QPen pen() const;
};
