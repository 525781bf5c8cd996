/*
 * Puts a settable clock in place of the system's. The static setters fetch the one instance
 * through installed(), which also makes it the Clock's source, then fix or shift its readings. The
 * three overrides answer with a fixed value where there is one and otherwise ask
 * SystemClockSource. The instance is static and keeps its values, so useRealTime() has to end its
 * use.
 */
#include "support/fake_clock.h"

#include "platform/clock.h"
#include "platform/school_clock.h"
#include "platform/system_clock_source.h"

FakeClock &FakeClock::installed()
{
    static FakeClock clock;
    Clock::setSource(&clock);
    return clock;
}

void FakeClock::setNow(const QDateTime &now)
{
    FakeClock &clock = installed();
    // An elapsed clock already fixed keeps its value: a second setNow() moves the date alone.
    if (!clock.m_fixedElapsed)
        clock.m_fixedElapsed = SystemClockSource::instance().elapsedMilliseconds();
    clock.m_fixedDeviceNow = now;
}

void FakeClock::advance(qint64 milliseconds)
{
    FakeClock &clock = installed();
    clock.m_fixedElapsed = clock.elapsedMilliseconds() + milliseconds;
    clock.m_fixedDeviceNow = clock.deviceNow().addMSecs(milliseconds);
}

void FakeClock::moveDeviceClock(qint64 milliseconds)
{
    FakeClock &clock = installed();
    if (clock.m_fixedDeviceNow)
        clock.m_fixedDeviceNow = clock.m_fixedDeviceNow->addMSecs(milliseconds);
    else
        clock.m_deviceOffset += milliseconds;
}

void FakeClock::reboot(const QString &bootId)
{
    FakeClock &clock = installed();
    if (!clock.m_fixedDeviceNow)
        clock.m_fixedDeviceNow = clock.deviceNow();
    clock.m_fixedElapsed = 0;
    clock.m_fixedBootId = bootId;
}

void FakeClock::useRealTime()
{
    FakeClock &clock = installed();
    clock.m_fixedDeviceNow.reset();
    clock.m_deviceOffset = 0;
    clock.m_fixedElapsed.reset();
    clock.m_fixedBootId.reset();
    // installed() above has just put the fake in place again, so taking it out comes after it.
    Clock::setSource(nullptr);
    Clock::schoolClock().forget();
}

QDateTime FakeClock::deviceNow() const
{
    return m_fixedDeviceNow ? *m_fixedDeviceNow : SystemClockSource::instance().deviceNow().addMSecs(m_deviceOffset);
}

qint64 FakeClock::elapsedMilliseconds() const
{
    return m_fixedElapsed ? *m_fixedElapsed : SystemClockSource::instance().elapsedMilliseconds();
}

QString FakeClock::bootId() const
{
    return m_fixedBootId ? *m_fixedBootId : SystemClockSource::instance().bootId();
}
