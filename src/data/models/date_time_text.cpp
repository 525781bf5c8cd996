#include "data/models/date_time_text.h"

std::optional<QDateTime> dateTimeFromText(const std::string &text)
{
    // Also takes a space between date and time, fractions of a second, "Z"
    // and offsets.
    const QDateTime dateTime = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    if (!dateTime.isValid())
        return std::nullopt;
    return dateTime;
}

std::string textOfDateTime(const QDateTime &dateTime)
{
    const Qt::DateFormat format = dateTime.time().msec() == 0 ? Qt::ISODate : Qt::ISODateWithMs;
    return dateTime.toString(format).toStdString();
}
