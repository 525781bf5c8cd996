/*
 * Reads an HTTP date by position instead of with a general date parser. The length and the
 * separators are checked first, so that each fixed offset used afterwards lies inside the text.
 * Names then become table positions, digit runs become numbers, and QDate and QTime judge whether
 * the numbers make a real moment. A failure at any step yields nothing, and no state is kept
 * between calls.
 */
#include "platform/http/http_date.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>
#include <charconv>

namespace {

// Monday comes first to match QDate::dayOfWeek(), which counts Monday as 1: "Sun" is at index 6
// and is compared as 7.
constexpr std::array<std::string_view, 7> DayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 12> MonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Exactly `digits` decimal digits at text[at].
std::optional<int> numberAt(std::string_view text, std::size_t at, std::size_t digits)
{
    if (at + digits > text.size())
        return std::nullopt;
    // Digits only: from_chars would also take a minus sign ("-998" as a year).
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    }
    int value = 0;
    const char *first = text.data() + at;
    const auto [end, error] = std::from_chars(first, first + digits, value);
    if (error != std::errc() || end != first + digits)
        return std::nullopt;
    return value;
}

// The match is exact, case included. Positions count from 0, so "Nov" gives 10 and the caller adds
// one for QDate.
template <std::size_t N>
std::optional<int> indexOf(const std::array<std::string_view, N> &names, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

} // namespace

std::optional<qint64> millisecondsOfHttpDate(std::string_view text)
{
    // "Sun, 06 Nov 1994 08:49:37 GMT": every field at a fixed place.
    constexpr std::string_view Form = "Ddd, DD Mmm YYYY hh:mm:ss GMT";
    if (text.size() != Form.size() || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' '
        || text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
        return std::nullopt;
    const std::optional<int> weekday = indexOf(DayNames, text.substr(0, 3));
    const std::optional<int> month = indexOf(MonthNames, text.substr(8, 3));
    const std::optional<int> day = numberAt(text, 5, 2);
    const std::optional<int> year = numberAt(text, 12, 4);
    const std::optional<int> hour = numberAt(text, 17, 2);
    const std::optional<int> minute = numberAt(text, 20, 2);
    const std::optional<int> second = numberAt(text, 23, 2);
    if (!weekday || !month || !day || !year || !hour || !minute || !second)
        return std::nullopt;
    // Numbers out of range make these invalid instead of rolling over: 31 Feb is refused below,
    // and so is a leap second such as 23:59:60.
    const QDate date(*year, *month + 1, *day);
    const QTime time(*hour, *minute, *second);
    // The weekday must match the date: a header that contradicts itself is not trusted.
    if (!date.isValid() || !time.isValid() || date.dayOfWeek() != *weekday + 1)
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
}
