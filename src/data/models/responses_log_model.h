#pragma once

#include "data/models/record.h"

// One answer of one user to one exam item (table responses_log). Has no id:
// the table's id is assigned by SQLite and never read.
struct ResponsesLogModel final : Record<ResponsesLogModel> {
    std::optional<std::int64_t> userId;
    std::optional<std::int64_t> classlistId;
    std::optional<std::int64_t> examId;
    std::optional<std::int64_t> examItemId;
    std::optional<std::int64_t> permitNumber; // carried as stored; nothing gives it a value
    std::optional<std::string> responses;     // the answer text

    static const RecordDescription<ResponsesLogModel> &recordDescription();
};
