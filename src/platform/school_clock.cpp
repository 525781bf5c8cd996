#include "platform/school_clock.h"

#include <algorithm>

namespace {

// The Date header counts whole seconds.
constexpr qint64 DateResolutionMilliseconds = 1000;

} // namespace

qint64 SchoolClock::nowMilliseconds(qint64 deviceMilliseconds, qint64 elapsedMilliseconds, const QString &bootId) const
{
    const std::optional<Anchor> &anchor = m_saved.anchor;
    if (anchor && anchor->bootId == bootId && elapsedMilliseconds >= anchor->elapsedMilliseconds)
        return anchor->serverMilliseconds + (elapsedMilliseconds - anchor->elapsedMilliseconds);
    if (m_saved.highWaterMilliseconds == 0)
        return deviceMilliseconds;
    // The elapsed clock restarted with this boot, which began after the
    // latest school time seen: at least that much time has passed since.
    return std::max(deviceMilliseconds, m_saved.highWaterMilliseconds + std::max<qint64>(elapsedMilliseconds, 0));
}

void SchoolClock::observeServerDate(qint64 dateMilliseconds, qint64 sentElapsed, qint64 receivedElapsed,
                                    const QString &bootId)
{
    // Stamped after the request left and before the answer arrived, at a
    // time from dateMilliseconds to the end of that second.
    OffsetBounds bounds{dateMilliseconds - receivedElapsed, dateMilliseconds + DateResolutionMilliseconds - sentElapsed,
                        bootId};
    if (m_bounds && m_bounds->bootId == bootId) {
        const qint64 low = std::max(m_bounds->low, bounds.low);
        const qint64 high = std::min(m_bounds->high, bounds.high);
        // Bounds that exclude each other mean the server's clock was set
        // meanwhile: the newest answer holds.
        if (low <= high)
            bounds = OffsetBounds{low, high, bootId};
    }
    m_bounds = bounds;

    const qint64 offset = bounds.low + (bounds.high - bounds.low) / 2;
    m_saved.anchor = Anchor{receivedElapsed + offset, receivedElapsed, bootId};
    m_saved.highWaterMilliseconds = std::max(m_saved.highWaterMilliseconds, m_saved.anchor->serverMilliseconds);
}

void SchoolClock::restore(const Saved &saved)
{
    if (m_bounds) {
        m_saved.highWaterMilliseconds = std::max(m_saved.highWaterMilliseconds, saved.highWaterMilliseconds);
        return;
    }
    m_saved = saved;
}

void SchoolClock::forget()
{
    m_saved = Saved{};
    m_bounds.reset();
}
