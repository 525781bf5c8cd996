/*
 * Answers each question about time from a value fixed by a test if there is one, and from the
 * machine otherwise. School time is worked out from three readings, the device clock, the elapsed
 * clock and the boot id, so a test that sets these steers it as well. The fixed values are static
 * and shared by the whole process, and they last until useRealTime clears them.
 */
#include "platform/clock.h"

#include "platform/school_clock.h"

#include <QSysInfo>

#include <chrono>
#include <ctime>

std::optional<QDateTime> Clock::s_fixedDeviceNow;
qint64 Clock::s_deviceOffset = 0;
std::optional<qint64> Clock::s_fixedElapsed;
std::optional<QString> Clock::s_fixedBootId;

namespace {

qint64 realElapsedMilliseconds()
{
#if defined(CLOCK_BOOTTIME)
    // Linux: CLOCK_MONOTONIC stops while the machine sleeps, CLOCK_BOOTTIME does not.
    timespec reading{};
    // Seconds widen to 64 bits before the multiplication, and nanoseconds are cut to whole
    // milliseconds: 12 s and 345,678,901 ns give 12345.
    if (clock_gettime(CLOCK_BOOTTIME, &reading) == 0)
        return qint64(reading.tv_sec) * 1000 + reading.tv_nsec / 1'000'000;
#elif defined(__APPLE__)
    // macOS: CLOCK_MONOTONIC goes on through sleep.
    timespec reading{};
    if (clock_gettime(CLOCK_MONOTONIC, &reading) == 0)
        return qint64(reading.tv_sec) * 1000 + reading.tv_nsec / 1'000'000;
#endif
    using namespace std::chrono;
    // Reached when the platform has neither branch above or its clock could not be read.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

QDateTime Clock::now()
{
    // Until the school clock has a reading, the device's time stands in for school time.
    if (!schoolClock().hasReading())
        return deviceNow();
    const qint64 school = schoolClock().nowMilliseconds(deviceNow().toMSecsSinceEpoch(), elapsedMilliseconds(), bootId());
    return QDateTime::fromMSecsSinceEpoch(school);
}

QDateTime Clock::deviceNow()
{
    return s_fixedDeviceNow ? *s_fixedDeviceNow : QDateTime::currentDateTime().addMSecs(s_deviceOffset);
}

qint64 Clock::elapsedMilliseconds()
{
    return s_fixedElapsed ? *s_fixedElapsed : realElapsedMilliseconds();
}

QString Clock::bootId()
{
    // Tested ahead of the cached id, so a test can still change the boot after the real one was
    // read.
    if (s_fixedBootId)
        return *s_fixedBootId;
    // Read once: a process never outlives its boot.
    static const QString id = QString::fromLatin1(QSysInfo::bootUniqueId());
    return id;
}

SchoolClock &Clock::schoolClock()
{
    static SchoolClock clock;
    return clock;
}

void Clock::setNowForTesting(const QDateTime &now)
{
    // An elapsed clock that is already fixed keeps its value, so setting the time twice does not
    // move it.
    if (!s_fixedElapsed)
        s_fixedElapsed = realElapsedMilliseconds();
    s_fixedDeviceNow = now;
}

void Clock::advanceForTesting(qint64 milliseconds)
{
    // Both clocks are fixed from here on, even if they were running before: from 5000, advancing
    // by 200 leaves elapsed time at 5200.
    s_fixedElapsed = elapsedMilliseconds() + milliseconds;
    s_fixedDeviceNow = deviceNow().addMSecs(milliseconds);
}

void Clock::moveDeviceClockForTesting(qint64 milliseconds)
{
    if (s_fixedDeviceNow)
        s_fixedDeviceNow = s_fixedDeviceNow->addMSecs(milliseconds);
    else
        s_deviceOffset += milliseconds;
}

void Clock::setBootIdForTesting(const QString &bootId)
{
    s_fixedBootId = bootId;
}

void Clock::rebootForTesting(const QString &bootId)
{
    // Holds the device clock where it stands, so the restart itself takes no device time; only the
    // elapsed clock and the boot id change.
    if (!s_fixedDeviceNow)
        s_fixedDeviceNow = deviceNow();
    s_fixedElapsed = 0;
    s_fixedBootId = bootId;
}

void Clock::useRealTime()
{
    s_fixedDeviceNow.reset();
    s_deviceOffset = 0;
    s_fixedElapsed.reset();
    s_fixedBootId.reset();
    schoolClock().forget();
}
