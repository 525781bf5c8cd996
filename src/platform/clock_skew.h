#pragma once

#include <QtGlobal>

#include <string>

// A device clock this far off the school's is worth a word to the staff.
constexpr qint64 NotableClockSkewMilliseconds = 2 * 60 * 1000;

// "The device clock is 2 h 30 min 5 s behind the school's server" for a
// skew (device minus school, in milliseconds) of minus that much.
std::string clockSkewText(qint64 skewMilliseconds);
