#pragma once

#include <cstdint>
#include <variant>

// Send the stored answers of an exam again.
struct ExamResubmit {
    std::int64_t examId = 0;
    std::int64_t userId = 0; // the signed-in student's user id
};

// The resubmission container's events.
using ExamResubmitEvent = std::variant<ExamResubmit>;
