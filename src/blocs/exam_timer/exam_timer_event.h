#pragma once

#include "data/models/exam_model.h"

#include <memory>
#include <string>
#include <variant>

// Start the countdown for the exam the screen was opened with.
struct ExamTimerStart {
    ExamModel exam;
};

// One second has passed; added only by the container itself.
struct ExamTimerTick {
    std::shared_ptr<const ExamModel> exam; // the record given at start
};

// Grant the exam's one extension, if the password is the teacher's.
struct ExamTimerExtend {
    ExamModel exam;
    std::string password; // as typed
};

// The countdown's events.
using ExamTimerEvent = std::variant<ExamTimerStart, ExamTimerTick, ExamTimerExtend>;
