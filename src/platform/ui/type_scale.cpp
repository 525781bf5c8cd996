#include "platform/ui/type_scale.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QPointer>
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

namespace {

// Sets every widget that was given a size again when the application's font
// changes: the application hears of it, a widget with a font of its own does
// not. One for the application, its child.
class AppFontFollower final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationFontChange) {
            for (QWidget *widget : QApplication::allWidgets()) {
                if (const int size = designSizeOf(widget); size > 0)
                    applySize(widget, size);
            }
        }
        return false;
    }
};

void followTheApplicationFont()
{
    static QPointer<AppFontFollower> follower;
    if (!follower) {
        follower = new AppFontFollower(qApp);
        qApp->installEventFilter(follower);
    }
}

} // namespace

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
    widget->setProperty(DesignSizeProperty, size);
    applySize(widget, size);
    followTheApplicationFont();
}

int designSizeOf(const QWidget *widget)
{
    return widget->property(DesignSizeProperty).toInt();
}

} // namespace TypeScale
