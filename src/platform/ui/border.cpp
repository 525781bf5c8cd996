#include "platform/ui/border.h"

namespace {

QString styleName(Qt::PenStyle style)
{
    switch (style) {
    case Qt::NoPen:
        return QStringLiteral("none");
    case Qt::DashLine:
        return QStringLiteral("dashed");
    case Qt::DotLine:
        return QStringLiteral("dotted");
    default:
        return QStringLiteral("solid");
    }
}

} // namespace

QPen Border::pen() const
{
    QPen pen(color, width, style);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QString Border::styleSheet() const
{
    // Style sheets take the alpha as a percentage; rgba() with 0-255 alpha is
    // read differently across Qt versions.
    const QString rgba = u"rgba(" + QString::number(color.red()) + u", " + QString::number(color.green()) + u", "
        + QString::number(color.blue()) + u", " + QString::number(qRound(color.alphaF() * 100)) + u"%)";
    return u"border: " + QString::number(width) + u"px " + styleName(style) + u' ' + rgba + u';';
}
