#pragma once

#include "data/models/attached_record.h"
#include "data/models/audit_columns.h"
#include "data/models/record.h"
#include "data/models/responses_log_model.h"

// One question of an exam (table exam_items).
struct ExamItemModel final : Record<ExamItemModel>, AuditColumns {
    std::int64_t id = 0;
    std::optional<std::int64_t> examId;
    std::optional<std::string> description;
    std::optional<std::int64_t> points;
    std::optional<std::string> response; // may come from the server; never stored locally

    AttachedRecord<ResponsesLogModel> responseLog; // attached by withResponse (database layer)

    static const RecordDescription<ExamItemModel> &recordDescription();
};
