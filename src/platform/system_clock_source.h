#pragma once

#include "platform/clock_source.h"

// The machine's own clocks.
class SystemClockSource final : public ClockSource {
public:
    // The one every process reads unless a test put another in.
    static const SystemClockSource &instance();

    QDateTime deviceNow() const override;
    qint64 elapsedMilliseconds() const override;
    QString bootId() const override;
};
