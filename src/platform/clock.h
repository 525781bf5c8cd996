#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class SchoolClock;

// The one source of the current time. Every rule that asks "now" gets school
// time (see SchoolClock): the school server's clock carried forward on a clock
// that the device's user cannot set. Tests set each clock instead of waiting
// for the real one.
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

    // Fixes the device clock at now, and the elapsed clock where it stands.
    static void setNowForTesting(const QDateTime &now);
    // Time passes: the device clock and the elapsed clock both move on.
    static void advanceForTesting(qint64 milliseconds);
    // Someone sets the device clock: only the device clock moves (the real
    // one too, when no time is fixed).
    static void moveDeviceClockForTesting(qint64 milliseconds);
    // The process stood still (a closed lid, a debugger) while time went on:
    // as advanceForTesting, named for what the test means.
    static void pauseForTesting(qint64 milliseconds) { advanceForTesting(milliseconds); }
    static void setBootIdForTesting(const QString &bootId);
    // The machine restarted: a new boot, whose elapsed clock starts at zero.
    static void rebootForTesting(const QString &bootId);
    // Back to the real clocks, and school time forgotten.
    static void useRealTime();

private:
    static std::optional<QDateTime> s_fixedDeviceNow;
    static qint64 s_deviceOffset; // added to the real device clock
    static std::optional<qint64> s_fixedElapsed;
    static std::optional<QString> s_fixedBootId;
};
