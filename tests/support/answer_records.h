#pragma once

#include "data/models/responses_log_model.h"

#include <cstdint>
#include <optional>
#include <string>

// One answer to item itemId of exam 7 in class 5, by userId.
inline ResponsesLogModel answer(std::int64_t itemId, std::optional<std::string> text, std::int64_t userId = 1)
{
    ResponsesLogModel record;
    record.userId = userId;
    record.classlistId = 5;
    record.examId = 7;
    record.examItemId = itemId;
    record.responses = std::move(text);
    return record;
}
