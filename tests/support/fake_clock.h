#pragma once

#include "platform/clock_source.h"

#include <optional>

// The clocks as a test sets them, in place of the system's for the whole
// process from the first setting on, until useRealTime(). A clock not set
// reads the system's.
class FakeClock final : public ClockSource {
public:
    // Fixes the device clock at now, and the elapsed clock where it stands.
    static void setNow(const QDateTime &now);
    // Time passes: the device clock and the elapsed clock both move on.
    static void advance(qint64 milliseconds);
    // Someone sets the device clock: only the device clock moves (the real
    // one too, when no time is fixed).
    static void moveDeviceClock(qint64 milliseconds);
    // The process stood still (a closed lid, a debugger) while time went on:
    // as advance, named for what the test means.
    static void pause(qint64 milliseconds) { advance(milliseconds); }
    // The machine restarted: a new boot, whose elapsed clock starts at zero.
    static void reboot(const QString &bootId);
    // Back to the system's clocks, and school time forgotten.
    static void useRealTime();

    QDateTime deviceNow() const override;
    qint64 elapsedMilliseconds() const override;
    QString bootId() const override;

private:
    // The process's one fake, put in place.
    static FakeClock &installed();

    std::optional<QDateTime> m_fixedDeviceNow;
    qint64 m_deviceOffset = 0; // added to the real device clock
    std::optional<qint64> m_fixedElapsed;
    std::optional<QString> m_fixedBootId;
};
