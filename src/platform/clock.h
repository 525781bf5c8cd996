#pragma once

#include <QDateTime>
#include <QString>

class ClockSource;
class SchoolClock;

// The one source of the current time. Every rule that asks "now" gets school
// time (see SchoolClock): the school server's clock carried forward on a clock
// that the device's user cannot set. The machine's clocks are read from a
// ClockSource: the system's, or one a test sets instead of waiting.
class Clock final {
public:
    // School time.
    static QDateTime now();
    // The device's own clock, which whoever owns the device can set.
    static QDateTime deviceNow();
    // Milliseconds on a clock that only moves forward and keeps counting while
    // the machine is suspended; readings compare only within one boot.
    static qint64 elapsedMilliseconds();
    // Names the current boot of the machine.
    static QString bootId();

    // The process's one school clock; the sync and the store feed it.
    static SchoolClock &schoolClock();

    // Reads the machine's clocks from source from now on, or from the
    // system's again with null. The source must outlive its use.
    static void setSource(const ClockSource *source);

private:
    static const ClockSource *s_source;
};
