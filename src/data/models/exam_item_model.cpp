#include "data/models/exam_item_model.h"

#include "data/database/responses_log_dao.h"
#include "platform/errors/null_value_error.h"

const RecordDescription<ExamItemModel> &ExamItemModel::recordDescription()
{
    static const RecordDescription<ExamItemModel> description = [] {
        using F = RecordField<ExamItemModel>;
        std::vector<F> fields{
            F::integer("id", FieldKind::IntRequired, &ExamItemModel::id),
            F::optionalInteger("exam_id", FieldKind::IntMayBeAbsent, &ExamItemModel::examId),
            F::string("description", &ExamItemModel::description),
            F::optionalInteger("points", FieldKind::IntMayBeAbsent, &ExamItemModel::points),
        };
        AuditColumns::appendFields(fields);
        fields.push_back(F::string("response", &ExamItemModel::response, /*stored=*/false));
        return RecordDescription<ExamItemModel>(std::move(fields));
    }();
    return description;
}

QCoro::Task<> ExamItemModel::withResponse(std::int64_t userId, std::int64_t classId)
{
    if (!examId)
        throw NullValueError("exam_id of exam item " + std::to_string(id));
    responseLog = co_await ResponsesLogDao::instance().getResponseByExamAndUser(*examId, classId, id, userId);
}
