#pragma once

#include <QString>

#include <optional>

// School time: the school server's clock, read from the Date header of its
// answers and carried forward on the elapsed clock, which counts suspended
// time and which the device's user cannot set. Times are milliseconds since
// the epoch, UTC.
//
// - A reading taken in this boot: the server's time then, plus the time
//   elapsed since.
// - After a reboot without a new reading (the elapsed clock restarted): the
//   device clock, but never earlier than the latest school time seen plus the
//   time since this boot began.
// - Without any reading ever: the device clock.
class SchoolClock final {
public:
    // The server's time at one reading of the elapsed clock in one boot.
    struct Anchor {
        qint64 serverMilliseconds = 0;
        qint64 elapsedMilliseconds = 0;
        QString bootId;
    };

    // What the store keeps between runs.
    struct Saved {
        std::optional<Anchor> anchor;
        qint64 highWaterMilliseconds = 0; // the latest school time seen; 0: none
    };

    // School time, given the readings of the device clock, the elapsed clock and the boot.
    qint64 nowMilliseconds(qint64 deviceMilliseconds, qint64 elapsedMilliseconds, const QString &bootId) const;

    // One answer of the school's server, stamped dateMilliseconds (whole
    // seconds, as the Date header has them), for a request sent at
    // sentElapsed and answered by receivedElapsed. The server stamped it in
    // between, so its clock then lay within that second: each answer bounds
    // the server's clock, and the answers of one run narrow it down together.
    void observeServerDate(qint64 dateMilliseconds, qint64 sentElapsed, qint64 receivedElapsed, const QString &bootId);

    // Whether anything is known beyond the device clock.
    bool hasReading() const { return m_saved.anchor || m_saved.highWaterMilliseconds > 0; }
    // Whether the server was read in this run.
    bool hasFreshReading() const { return m_bounds.has_value(); }

    // Takes what the store kept. A reading of this run is newer and stays;
    // only the store's high-water mark may add to it.
    void restore(const Saved &saved);
    const Saved &saved() const { return m_saved; }
    void forget();

private:
    // The server's clock minus the elapsed clock, between low and high.
    struct OffsetBounds {
        qint64 low = 0;
        qint64 high = 0;
        QString bootId;
    };

    Saved m_saved;
    std::optional<OffsetBounds> m_bounds;
};
