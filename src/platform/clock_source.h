#pragma once

#include <QDateTime>
#include <QString>

// Where Clock reads the machine's clocks. The system's own are the
// default; a test puts in a source whose time it sets.
class ClockSource {
public:
    virtual ~ClockSource() = default;

    // The device's own clock, which whoever owns the device can set.
    virtual QDateTime deviceNow() const = 0;
    // Milliseconds on a clock that only moves forward and keeps counting
    // while the machine is suspended; readings compare only within one boot.
    virtual qint64 elapsedMilliseconds() const = 0;
    // Names the current boot of the machine.
    virtual QString bootId() const = 0;
};
