#include "data/models/responses_log_model.h"

const RecordDescription<ResponsesLogModel> &ResponsesLogModel::recordDescription()
{
    static const RecordDescription<ResponsesLogModel> description = [] {
        using F = RecordField<ResponsesLogModel>;
        return RecordDescription<ResponsesLogModel>({
            F::optionalInteger("user_id", FieldKind::IntMayBeAbsent, &ResponsesLogModel::userId),
            F::optionalInteger("classlist_id", FieldKind::IntMayBeAbsent, &ResponsesLogModel::classlistId),
            F::optionalInteger("exam_id", FieldKind::IntMayBeAbsent, &ResponsesLogModel::examId),
            F::optionalInteger("exam_item_id", FieldKind::IntMayBeAbsent, &ResponsesLogModel::examItemId),
            F::optionalInteger("permit_number", FieldKind::IntMayBeAbsent, &ResponsesLogModel::permitNumber),
            F::string("responses", &ResponsesLogModel::responses),
        });
    }();
    return description;
}
