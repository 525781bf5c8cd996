#include "data/models/date_time_text.h"

std::optional<QDateTime> dateTimeFromText(const std::string &text)
{
    // Also takes a space between date and time, fractions of a second, "Z"
    // and offsets.
    const QDateTime dateTime = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    // Hour 24 of 31 December 9999 is in the year 10000, which has no text
    // form to store it back in.
    if (!dateTime.isValid() || dateTime.date().year() > 9999)
        return std::nullopt;
    return dateTime;
}

std::string textOfDateTime(const QDateTime &dateTime)
{
    const Qt::DateFormat format = dateTime.time().msec() == 0 ? Qt::ISODate : Qt::ISODateWithMs;
    return dateTime.toString(format).toStdString();
}
