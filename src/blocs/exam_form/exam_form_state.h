#pragma once

#include "data/models/answer_receipt.h"

#include <string>
#include <variant>

struct ExamFormInitialState {};
struct ExamSavingResponsesState {};
struct ExamSavingResponsesSuccessState {};
struct ExamSavingResponsesFailedState {};
struct ExamSubmittingResponsesState {};
struct ExamSubmittingResponsesSuccessState {
    AnswerReceipt receipt; // what the school took
};
struct ExamSubmittingResponsesFailedState {
    std::string message; // the failure's text form, shown to the student
};

// The answers container's states. A save and a submission added one right
// after the other run side by side, so their states may interleave.
using ExamFormState = std::variant<ExamFormInitialState, ExamSavingResponsesState, ExamSavingResponsesSuccessState,
                                   ExamSavingResponsesFailedState, ExamSubmittingResponsesState,
                                   ExamSubmittingResponsesSuccessState, ExamSubmittingResponsesFailedState>;
