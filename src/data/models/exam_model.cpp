#include "data/models/exam_model.h"

#include "data/database/class_list_dao.h"
#include "data/database/exam_item_dao.h"
#include "platform/errors/null_value_error.h"

#include <algorithm>
#include <random>

const RecordDescription<ExamModel> &ExamModel::recordDescription()
{
    static const RecordDescription<ExamModel> description = [] {
        using F = RecordField<ExamModel>;
        constexpr auto MayBeAbsent = FieldKind::IntMayBeAbsent;
        std::vector<F> fields{
            F::integer("id", FieldKind::IntZeroWhenAbsent, &ExamModel::id),
            F::optionalInteger("classlist_id", MayBeAbsent, &ExamModel::classlistId),
            F::optionalInteger("school_year_id", MayBeAbsent, &ExamModel::schoolYearId),
            F::string("term", &ExamModel::term),
            F::string("start_date_time", &ExamModel::startDateTime),
            F::string("end_date_time", &ExamModel::endDateTime),
            F::optionalInteger("time_limit", MayBeAbsent, &ExamModel::timeLimit),
            F::optionalInteger("minutes_used", MayBeAbsent, &ExamModel::minutesUsed),
            F::string("reopen_password", &ExamModel::reopenPassword),
            F::optionalInteger("score", MayBeAbsent, &ExamModel::score),
            F::optionalInteger("time_limit_extension", MayBeAbsent, &ExamModel::timeLimitExtension),
            F::string("extension_password", &ExamModel::extensionPassword),
            F::string("exam_password", &ExamModel::examPassword),
            F::optionalInteger("exam_status_id", MayBeAbsent, &ExamModel::examStatusId),
            F::optionalInteger("transmission_status_id", MayBeAbsent, &ExamModel::transmissionStatusId),
        };
        AuditColumns::appendFields(fields);
        return RecordDescription<ExamModel>(std::move(fields));
    }();
    return description;
}

QCoro::Task<> ExamModel::withClassList()
{
    if (!classlistId)
        throw NullValueError("classlist_id of exam " + std::to_string(id));
    classList = co_await ClassListDao::instance().getClass(*classlistId);
}

QCoro::Task<> ExamModel::withExamItemsAndResponses(std::int64_t userId)
{
    std::vector<ExamItemModel> items = co_await ExamItemDao::instance().getExamsItems(id);

    // A generator seeded anew on every call, so every read draws a new order.
    std::mt19937_64 generator(std::random_device{}());
    std::shuffle(items.begin(), items.end(), generator);

    if (!items.empty() && !classlistId)
        throw NullValueError("classlist_id of exam " + std::to_string(id));
    // One item after the other, never at once.
    for (ExamItemModel &item : items)
        co_await item.withResponse(userId, *classlistId);
    examItems = std::move(items);
}
