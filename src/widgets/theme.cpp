/*
 * Draws a glyph into a fixed square label; parent must not be null, as its pixel ratio sets the
 * pixmap's resolution.
 */
#include "widgets/theme.h"

#include <QLabel>

QLabel *createIconLabel(IconGlyph glyph, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(AppIcons::icon(glyph, color).pixmap(QSize(size, size), parent->devicePixelRatioF()));
    return label;
}
