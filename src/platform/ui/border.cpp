/*
 * Makes the border's pen with mitred joins, which keep a box's corners square where QPen's default
 * would bevel them.
 */
#include "platform/ui/border.h"

QPen Border::pen() const
{
    QPen pen(color, width, style);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}
