#include "screens/exam_form/components/time_left_marks.h"

std::optional<QString> TimeLeftMarks::reached(int secondsBefore, int secondsNow)
{
    // One tick down, onto a whole minute that is a mark.
    if (secondsBefore != secondsNow + 1 || secondsNow % 60 != 0)
        return std::nullopt;
    const int minutes = secondsNow / 60;
    if (minutes == 5)
        return QStringLiteral("5 minutes remaining");
    if (minutes == 1)
        return QStringLiteral("1 minute remaining");
    return std::nullopt;
}
