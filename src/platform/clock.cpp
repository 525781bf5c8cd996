/*
 * Answers "now" with school time once the school clock has a reading, and with device time until
 * then. Machine readings go through one replaceable source.
 */
#include "platform/clock.h"

#include "platform/school_clock.h"
#include "platform/system_clock_source.h"

// Null stands for the system's clocks.
const ClockSource *Clock::s_source = nullptr;

namespace {

const ClockSource &source(const ClockSource *chosen)
{
    return chosen ? *chosen : SystemClockSource::instance();
}

} // namespace

QDateTime Clock::now()
{
    if (!schoolClock().hasReading())
        return deviceNow();
    // The boot id goes along because elapsed readings compare only within one boot.
    const qint64 school = schoolClock().nowMilliseconds(deviceNow().toMSecsSinceEpoch(), elapsedMilliseconds(),
                                                        bootId());
    return QDateTime::fromMSecsSinceEpoch(school);
}

QDateTime Clock::deviceNow()
{
    return source(s_source).deviceNow();
}

qint64 Clock::elapsedMilliseconds()
{
    return source(s_source).elapsedMilliseconds();
}

QString Clock::bootId()
{
    return source(s_source).bootId();
}

SchoolClock &Clock::schoolClock()
{
    // Built on the first call, then shared by every caller.
    static SchoolClock clock;
    return clock;
}

void Clock::setSource(const ClockSource *source)
{
    s_source = source;
}
