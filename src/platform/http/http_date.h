#pragma once

#include <QtGlobal>

#include <optional>
#include <string_view>

// The time an HTTP Date header names, in milliseconds since the epoch (UTC):
// the preferred form "Sun, 06 Nov 1994 08:49:37 GMT". Nothing for any other
// text, so that a garbled header never sets a clock.
std::optional<qint64> millisecondsOfHttpDate(std::string_view text);
