/*
 * Pairs the keys of a stored answer with the members that hold them, built once on the first call
 * and shared by later ones. The listed order is the key order and, as no field asks for another
 * place, the column order too.
 */
#include "data/models/responses_log_model.h"

const RecordDescription<ResponsesLogModel> &ResponsesLogModel::recordDescription()
{
    static const RecordDescription<ResponsesLogModel> description = [] {
        using F = RecordField<ResponsesLogModel>;
        return RecordDescription<ResponsesLogModel>({
            F::intMayBeAbsent("user_id", &ResponsesLogModel::userId),
            F::intMayBeAbsent("classlist_id", &ResponsesLogModel::classlistId),
            F::intMayBeAbsent("exam_id", &ResponsesLogModel::examId),
            F::intMayBeAbsent("exam_item_id", &ResponsesLogModel::examItemId),
            F::intMayBeAbsent("permit_number", &ResponsesLogModel::permitNumber),
            F::text("responses", &ResponsesLogModel::responses),
        });
    }();
    return description;
}
