#pragma once

#include "data/models/answer_receipt.h"
#include "enums/submission_outcome.h"

#include <optional>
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
    // Set when the server did not take the answers: they wait on this
    // computer for the next delivery. Empty for any other failure.
    std::optional<SubmissionOutcome> notTaken;
};

// The answers container's states. A save and a submission added one right
// after the other run side by side, so their states may interleave.
using ExamFormState = std::variant<ExamFormInitialState, ExamSavingResponsesState, ExamSavingResponsesSuccessState,
                                   ExamSavingResponsesFailedState, ExamSubmittingResponsesState,
                                   ExamSubmittingResponsesSuccessState, ExamSubmittingResponsesFailedState>;
