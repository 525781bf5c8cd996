#pragma once

#include <QString>

#include <optional>

// When the time left is said to a screen reader without being asked: as the
// countdown ticks down to exactly 5:00 and to 1:00 ("5 minutes remaining",
// "1 minute remaining"). 15:00 has its own reminder, which is heard too. A
// countdown that starts, or is extended, onto a mark says nothing; and
// nothing is said between marks, never every second.
class TimeLeftMarks final {
public:
    // What to say as the time left goes from secondsBefore to secondsNow
    // (minutes times 60 plus seconds), or nothing.
    static std::optional<QString> reached(int secondsBefore, int secondsNow);
};
