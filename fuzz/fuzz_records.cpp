// Feeds a server's table body to the reader of one of the nine synced record
// kinds (the first byte picks which). Beyond not crashing: a strict read that
// succeeds agrees with the lenient one, every record read comes back the
// same from its own JSON form, and the body read as it arrives, in chunks of
// random sizes cut into small pieces, gives the same records, the same
// unreadable ones, or fails as the whole body fails.
#include "data/models/class_list_model.h"
#include "data/models/class_list_student_model.h"
#include "data/models/exam_item_model.h"
#include "data/models/exam_model.h"
#include "data/models/json_records.h"
#include "data/models/record_stream.h"
#include "data/models/school_period_model.h"
#include "data/models/school_year_model.h"
#include "data/models/student_credential_model.h"
#include "data/models/student_model.h"
#include "data/models/user_model.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace {

// The records and unreadable ones as text, to compare two reads.
template <typename R>
std::string describe(const std::vector<R> &records, const std::vector<UnreadableRecord> &unreadable)
{
    std::string text;
    for (const R &record : records)
        text += record.toJson().dump() + "\n";
    for (const UnreadableRecord &record : unreadable)
        text += (record.id ? std::to_string(*record.id) : std::string("?")) + " " + record.reason + "\n";
    return text;
}

// The body read as it arrives: chunks of random sizes (seeded by the body,
// so that a crash replays), read in pieces of a few bytes; nothing when it fails.
template <typename R>
std::optional<std::string> readInChunks(const std::string &body)
{
    std::mt19937 random(static_cast<std::uint32_t>(std::hash<std::string>()(body)));
    const std::size_t pieceBytes = 1 + random() % 64;
    std::vector<R> records;
    RecordStream<R> stream([&records](
                               std::vector<R> &&batch) { records.insert(records.end(), batch.begin(), batch.end()); },
                           pieceBytes);
    try {
        for (std::size_t at = 0; at < body.size();) {
            const std::size_t chunk = 1 + random() % 32;
            stream.append(std::string_view(body).substr(at, chunk));
            at += chunk;
        }
        stream.finish();
    } catch (const Failure &) {
        return std::nullopt;
    }
    if (stream.received() != records.size() + stream.unreadable().size())
        std::abort(); // the count of records sent is not what was read
    return describe(records, stream.unreadable());
}

template <typename R>
void readAs(const std::string &body)
{
    RecordList<R> list;
    const std::optional<std::string> inChunks = readInChunks<R>(body);
    try {
        list = JsonRecords::readList<R>(std::string(body));
    } catch (const Failure &) {
        if (inChunks)
            std::abort(); // read in chunks, a body that fails whole was taken
        return;           // not a JSON array: the whole table fails, as it should
    }
    if (!inChunks || *inChunks != describe(list.records, list.unreadable))
        std::abort(); // read in chunks, the body gave other records than whole
    try {
        const std::vector<R> strict = JsonRecords::parseList<R>(body);
        if (!list.unreadable.empty() || strict.size() != list.records.size())
            std::abort(); // the strict read took a list that the lenient one found faults in
    } catch (const Failure &) {
        if (list.unreadable.empty())
            std::abort(); // the strict read refused a list the lenient one read whole
    }
    for (const R &record : list.records) {
        const std::string json = record.toJson().dump();
        const std::vector<R> again = JsonRecords::parseList<R>("[" + json + "]");
        if (again.size() != 1 || again.front().toJson().dump() != json)
            std::abort(); // a record does not survive its own JSON form
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string body(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 9) {
    case 0:
        readAs<UserModel>(body);
        break;
    case 1:
        readAs<StudentModel>(body);
        break;
    case 2:
        readAs<ClassListStudentModel>(body);
        break;
    case 3:
        readAs<ClassListModel>(body);
        break;
    case 4:
        readAs<ExamModel>(body);
        break;
    case 5:
        readAs<ExamItemModel>(body);
        break;
    case 6:
        readAs<SchoolPeriodModel>(body);
        break;
    case 7:
        readAs<SchoolYearModel>(body);
        break;
    case 8:
        readAs<StudentCredentialModel>(body);
        break;
    }
    return 0;
}
