#include "platform/clock.h"

std::optional<QDateTime> Clock::s_fixedNow;

QDateTime Clock::now()
{
    return s_fixedNow ? *s_fixedNow : QDateTime::currentDateTime();
}

void Clock::setNowForTesting(const QDateTime &now)
{
    s_fixedNow = now;
}

void Clock::advanceForTesting(qint64 milliseconds)
{
    s_fixedNow = now().addMSecs(milliseconds);
}

void Clock::useRealTime()
{
    s_fixedNow.reset();
}
