#pragma once

#include <QColor>
#include <QPen>
#include <QString>

// A border drawn alike on all four sides of a box.
struct Border {
    QColor color;
    qreal width = 1;
    Qt::PenStyle style = Qt::SolidLine;

    // A pen for painting the border; a stroke of width w lies w/2 inside the box.
    QPen pen() const;

    // Style sheet declaration, e.g. "border: 1px solid rgba(160, 160, 164, 50%);".
    QString styleSheet() const;
};
