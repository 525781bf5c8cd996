#include "platform/ui/type_scale.h"

#include <QApplication>
#include <QEvent>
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


// Sets every sized widget's size again when the application's font changes
// (the desktop's setting, or QApplication::setFont). A widget whose font
// size is its own hears of no such change: its window does. One for the
// application, its child, watching what the application dispatches.
class FontFollower final : public QObject {
public:
    static constexpr char Name[] = "typeScaleFontFollower";

    explicit FontFollower(QCoreApplication *application) : QObject(application)
    {
        setObjectName(QLatin1StringView(Name));
        application->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt tells each window; each window's sized widgets follow.
        if (event->type() == QEvent::ApplicationFontChange && watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            if (window->isWindow()) {
                resize(window);
                for (QWidget *widget : window->findChildren<QWidget *>())
                    resize(widget);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void resize(QWidget *widget)
    {
        if (const int size = TypeScale::designSizeOf(widget))
            applySize(widget, size);
    }
};

void followApplicationFont()
{
    QCoreApplication *application = QCoreApplication::instance();
    // By name: without a meta-object of its own, a cast would take any child.
    if (application
        && !application->findChild<QObject *>(QLatin1StringView(FontFollower::Name), Qt::FindDirectChildrenOnly))
        new FontFollower(application);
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
    widget->setProperty(DesignSizeProperty, size);
    applySize(widget, size);
    followApplicationFont();
}

int designSizeOf(const QWidget *widget)
{
    return widget->property(DesignSizeProperty).toInt();
}

} // namespace TypeScale
