#pragma once

#include "data/models/exam_model.h"

#include <cstdint>
#include <string>
#include <variant>

// Read the exams of a class, with this user's answers.
struct FetchExamEvent {
    std::int64_t classListId = 0;
    std::int64_t userId = 0;
};

// The declaration was agreed to with this exam password, as typed.
struct ConfirmDeclarationEvent {
    std::string password;
    ExamModel exam;
};

// Reopening was asked for with this reopen password, as typed.
struct ReopenExamEvent {
    std::string password;
    ExamModel exam;
};

// The school took this student's answers to the exam, after the list was read.
struct ExamAnswersDeliveredEvent {
    std::int64_t examId = 0;
    std::int64_t userId = 0;
};

// The exam list container's events.
using ExamEvent = std::variant<FetchExamEvent, ConfirmDeclarationEvent, ReopenExamEvent, ExamAnswersDeliveredEvent>;
