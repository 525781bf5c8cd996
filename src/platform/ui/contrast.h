#pragma once

#include <QColor>

// Contrast between two colours as WCAG 2.1 measures it: the ratio of their
// relative luminances, each plus 0.05, from 1 (the same) to 21 (black and
// white). Text asks at least 4.5, large text (24 px, or 18.7 px bold) and
// the parts of controls at least 3.
namespace Contrast {

inline constexpr double ForText = 4.5;
inline constexpr double ForLargeText = 3;
inline constexpr double ForNonText = 3;

// The relative luminance of an opaque colour, 0 (black) to 1 (white).
double luminance(const QColor &colour);

// The ratio between two colours, the lighter's over the darker's; the
// alpha of either is ignored (compose it first with over()).
double ratio(const QColor &one, const QColor &other);

// top as drawn over an opaque bottom, with top's alpha.
QColor over(const QColor &top, const QColor &bottom);

} // namespace Contrast
