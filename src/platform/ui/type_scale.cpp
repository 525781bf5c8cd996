#include "platform/ui/type_scale.h"

#include <QApplication>
#include <QFontInfo>
#include <QWidget>

#include <algorithm>

namespace {

constexpr char DesignSizeProperty[] = "typeScaleSize";

void applySize(QWidget *widget, int size)
{
    QFont font = widget->font();
    font.setPixelSize(TypeScale::scaled(size));
    widget->setFont(font);
}


} // namespace

namespace TypeScale {

int scaled(qreal size, qreal fontPixels)
{
    if (fontPixels <= 0)
        fontPixels = StockFontPixels;
    return std::max(1, qRound(size * fontPixels / StockFontPixels));
}

qreal pixelsOf(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    // Points, as desktops give it: what they come to on this screen.
    return QFontInfo(font).pixelSize();
}

qreal factor()
{
    return pixelsOf(QApplication::font()) / StockFontPixels;
}

int scaled(qreal size)
{
    return scaled(size, pixelsOf(QApplication::font()));
}

void setPixelSize(QWidget *widget, int size)
{
    const bool following = designSizeOf(widget) > 0;
    widget->setProperty(DesignSizeProperty, size);
    applySize(widget, size);
    // Set again when the desktop's font changes: a widget whose font size
    // is its own hears of no other change of the application's font.
    if (!following) {
        // Qt 6.4 marks the signal deprecated but still sends it; the build fails on warnings.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QObject::connect(qApp, &QGuiApplication::fontChanged, widget,
                         [widget] { applySize(widget, designSizeOf(widget)); });
        QT_WARNING_POP
    }
}

int designSizeOf(const QWidget *widget)
{
    return widget->property(DesignSizeProperty).toInt();
}

} // namespace TypeScale
