/*
 * Measures contrast on RGB channels: luminance() makes each channel linear before weighting it,
 * and ratio() compares two such sums. over() mixes the channels as they are stored, without making
 * them linear.
 */
#include "platform/ui/contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

namespace Contrast {

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ratio(const QColor &one, const QColor &other)
{
    const double a = luminance(one) + 0.05;
    const double b = luminance(other) + 0.05;
    // Dividing the larger by the smaller makes the order of arguments irrelevant; black and white
    // give 1.05 / 0.05 = 21.
    return std::max(a, b) / std::min(a, b);
}

QColor over(const QColor &top, const QColor &bottom)
{
    const QColor upper = top.toRgb();
    const QColor lower = bottom.toRgb();
    const double alpha = upper.alphaF();
    const auto mix = [alpha](double up, double down) { return up * alpha + down * (1 - alpha); };
    // The result is opaque, so it can go straight into ratio().
    return QColor::fromRgbF(float(mix(upper.redF(), lower.redF())), float(mix(upper.greenF(), lower.greenF())),
                            float(mix(upper.blueF(), lower.blueF())));
}

} // namespace Contrast
