#pragma once

#include "data/models/responses_log_model.h"

#include <cstdint>
#include <variant>
#include <vector>

// Write every answer to the local log and mark the exam taken.
struct SaveResponseEvent {
    std::vector<ResponsesLogModel> responses; // one per question, in the order shown
    std::int64_t userId = 0;
};

// Send every answer to the school's server.
struct SubmitResponseEvent {
    std::vector<ResponsesLogModel> responses;
};

// The answers container's events.
using ExamFormEvent = std::variant<SaveResponseEvent, SubmitResponseEvent>;
