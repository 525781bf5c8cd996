#pragma once

#include <QDateTime>

#include <optional>

// The one source of the current time. Tests set a fixed time instead of
// waiting for the real one.
class Clock final {
public:
    static QDateTime now();

    static void setNowForTesting(const QDateTime &now);
    static void advanceForTesting(qint64 milliseconds);
    static void useRealTime();

private:
    static std::optional<QDateTime> s_fixedNow;
};
