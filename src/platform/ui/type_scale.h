#pragma once

#include <QFont>

class QWidget;

// Text sizes that follow the desktop's font setting. The screens give their
// sizes in pixels as drawn at the stock desktop font (9 pt, 12 logical
// pixels): a student who sets a larger desktop font gets every heading,
// question, answer and countdown larger by the same ratio, and the bars and
// cards around them grow with it.
namespace TypeScale {

// The stock desktop font the given sizes are drawn at, in logical pixels.
inline constexpr qreal StockFontPixels = 12;

// size pixels at the stock font, at a desktop font of fontPixels.
int scaled(qreal size, qreal fontPixels);

// The application font's size in logical pixels, however it is given.
qreal pixelsOf(const QFont &font);

// The application font's size over the stock one.
qreal factor();

// size pixels at the stock font, at the application's font now.
int scaled(qreal size);

// Sets widget's font to size pixels at the stock font, scaled to the
// application's font, and keeps it so when the application's font changes.
// Other attributes of the widget's font (weight, letter spacing) stay.
void setPixelSize(QWidget *widget, int size);

// The size widget was given with setPixelSize, or 0.
int designSizeOf(const QWidget *widget);

} // namespace TypeScale
