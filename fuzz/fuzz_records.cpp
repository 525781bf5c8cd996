// Feeds a server's table body to the reader of one of the nine synced record
// kinds (the first byte picks which). Beyond not crashing: a strict read that
// succeeds agrees with the lenient one, and every record read comes back the
// same from its own JSON form.
#include "data/models/class_list_model.h"
#include "data/models/class_list_student_model.h"
#include "data/models/exam_item_model.h"
#include "data/models/exam_model.h"
#include "data/models/json_records.h"
#include "data/models/school_period_model.h"
#include "data/models/school_year_model.h"
#include "data/models/student_credential_model.h"
#include "data/models/student_model.h"
#include "data/models/user_model.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

template <typename R>
void readAs(const std::string &body)
{
    RecordList<R> list;
    try {
        list = JsonRecords::readList<R>(std::string(body));
    } catch (const Failure &) {
        return; // not a JSON array: the whole table fails, as it should
    }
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
    case 0: readAs<UserModel>(body); break;
    case 1: readAs<StudentModel>(body); break;
    case 2: readAs<ClassListStudentModel>(body); break;
    case 3: readAs<ClassListModel>(body); break;
    case 4: readAs<ExamModel>(body); break;
    case 5: readAs<ExamItemModel>(body); break;
    case 6: readAs<SchoolPeriodModel>(body); break;
    case 7: readAs<SchoolYearModel>(body); break;
    case 8: readAs<StudentCredentialModel>(body); break;
    }
    return 0;
}
