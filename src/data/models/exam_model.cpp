/*
 * Lists the fields of an exam, which RecordCodec walks to fill a record from a map and to turn it
 * back into JSON. The attached examItems, classList and receipt have no entry, so neither
 * direction touches them.
 */
#include "data/models/exam_model.h"

const RecordDescription<ExamModel> &ExamModel::recordDescription()
{
    static const RecordDescription<ExamModel> description = [] {
        using F = RecordField<ExamModel>;
        // The id member is a plain integer, so an absent key leaves 0 rather than an empty value.
        // In key order reopen_password comes before score, while columnAfter ties it to
        // exam_password in column order.
        std::vector<F> fields{
            F::intZeroWhenAbsent("id", &ExamModel::id),
            F::intMayBeAbsent("classlist_id", &ExamModel::classlistId),
            F::intMayBeAbsent("school_year_id", &ExamModel::schoolYearId),
            F::text("term", &ExamModel::term),
            F::text("start_date_time", &ExamModel::startDateTime),
            F::text("end_date_time", &ExamModel::endDateTime),
            F::intMayBeAbsent("time_limit", &ExamModel::timeLimit),
            F::intMayBeAbsent("minutes_used", &ExamModel::minutesUsed),
            F::text("reopen_password", &ExamModel::reopenPassword).columnAfter("exam_password"),
            F::intMayBeAbsent("score", &ExamModel::score),
            F::intMayBeAbsent("time_limit_extension", &ExamModel::timeLimitExtension),
            F::text("extension_password", &ExamModel::extensionPassword),
            F::text("exam_password", &ExamModel::examPassword),
            F::intMayBeAbsent("exam_status_id", &ExamModel::examStatusId),
            F::intMayBeAbsent("transmission_status_id", &ExamModel::transmissionStatusId),
        };
        AuditColumns::appendFields(fields);
        return RecordDescription<ExamModel>(std::move(fields));
    }();
    return description;
}
