#include "platform/system_clock_source.h"

#include <QSysInfo>

#include <chrono>
#include <ctime>

const SystemClockSource &SystemClockSource::instance()
{
    static const SystemClockSource source;
    return source;
}

QDateTime SystemClockSource::deviceNow() const
{
    return QDateTime::currentDateTime();
}

qint64 SystemClockSource::elapsedMilliseconds() const
{
#if defined(CLOCK_BOOTTIME)
    // Linux: CLOCK_MONOTONIC stops while the machine sleeps, CLOCK_BOOTTIME does not.
    timespec reading{};
    if (clock_gettime(CLOCK_BOOTTIME, &reading) == 0)
        return qint64(reading.tv_sec) * 1000 + reading.tv_nsec / 1'000'000;
#elif defined(__APPLE__)
    // macOS: CLOCK_MONOTONIC goes on through sleep.
    timespec reading{};
    if (clock_gettime(CLOCK_MONOTONIC, &reading) == 0)
        return qint64(reading.tv_sec) * 1000 + reading.tv_nsec / 1'000'000;
#endif
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString SystemClockSource::bootId() const
{
    // Read once: a process never outlives its boot.
    static const QString id = QString::fromLatin1(QSysInfo::bootUniqueId());
    return id;
}
