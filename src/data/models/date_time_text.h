#pragma once

#include <QDateTime>

#include <optional>
#include <string>

// The records keep date-times as the ISO 8601 texts the server sent
// ("2026-12-15T10:00:00"); a text without a zone suffix is local time.

// The date-time a text holds; nothing when it is not an ISO 8601 date-time.
std::optional<QDateTime> dateTimeFromText(const std::string &text);

// The text form of a date-time, in the same form as the server's: no zone
// suffix for local time, "Z" or an offset otherwise, and milliseconds only
// when there are any. Reading it back gives the same date-time.
std::string textOfDateTime(const QDateTime &dateTime);
