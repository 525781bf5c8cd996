// Feeds the date-time texts that records keep as the server sent them.
// Beyond not crashing: a text that reads as a date-time gives a text form
// that reads back as the same date-time.
#include "data/models/date_time_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::optional<QDateTime> dateTime = dateTimeFromText(text);
    if (!dateTime)
        return 0;
    const std::optional<QDateTime> again = dateTimeFromText(textOfDateTime(*dateTime));
    if (!again || *again != *dateTime || again->offsetFromUtc() != dateTime->offsetFromUtc())
        std::abort(); // the stored form of a date-time reads back as another one
    return 0;
}
