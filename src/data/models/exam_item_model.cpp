/*
 * Lists the fields of an exam question for RecordCodec; the attached responseLog is not among
 * them.
 */
#include "data/models/exam_item_model.h"

const RecordDescription<ExamItemModel> &ExamItemModel::recordDescription()
{
    static const RecordDescription<ExamItemModel> description = [] {
        using F = RecordField<ExamItemModel>;
        std::vector<F> fields{
            F::intRequired("id", &ExamItemModel::id),
            F::intMayBeAbsent("exam_id", &ExamItemModel::examId),
            F::text("description", &ExamItemModel::description),
            F::intMayBeAbsent("points", &ExamItemModel::points),
        };
        AuditColumns::appendFields(fields);
        // In key order response follows the audit fields, while columnAfter ties it to points in
        // column order, so the two orders differ.
        fields.push_back(F::text("response", &ExamItemModel::response).neverWritten().columnAfter("points"));
        return RecordDescription<ExamItemModel>(std::move(fields));
    }();
    return description;
}
