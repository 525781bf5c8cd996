#include "platform/clock_skew.h"

#include <cstdlib>

namespace {

// "2 h 30 min 5 s"
std::string durationText(qint64 milliseconds)
{
    // Drops the fraction: 1999 ms counts as 1 s.
    const qint64 seconds = milliseconds / 1000;
    std::string text;
    if (seconds >= 3600)
        text += std::to_string(seconds / 3600) + " h ";
    // Tests the whole duration, so 3600 s keeps its zero minutes: "1 h 0 min 0 s".
    if (seconds >= 60)
        text += std::to_string(seconds / 60 % 60) + " min ";
    return text + std::to_string(seconds % 60) + " s";
}

} // namespace

std::string clockSkewText(qint64 skewMilliseconds)
{
    // The sign only picks the wording; a skew of 0 reads "0 s ahead of".
    return "The device clock is " + durationText(std::abs(skewMilliseconds))
           + (skewMilliseconds < 0 ? " behind" : " ahead of") + " the school's server";
}
