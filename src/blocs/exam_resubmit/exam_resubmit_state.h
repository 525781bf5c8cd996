#pragma once

#include "data/models/answer_receipt.h"
#include "enums/submission_outcome.h"

#include <optional>
#include <string>
#include <variant>

struct ExamResubmitInitialState {};
struct ExamResubmittingState {};
struct ExamResubmittingSuccessState {
    AnswerReceipt receipt; // what the school took
};
struct ExamResubmittingFailedState {
    std::string message; // the failure's text form
    // Set when the server did not take the answers: they wait on this
    // computer for the next delivery. Empty for any other failure.
    std::optional<SubmissionOutcome> notTaken;
};

// The resubmission container's states.
using ExamResubmitState = std::variant<ExamResubmitInitialState, ExamResubmittingState, ExamResubmittingSuccessState,
                                       ExamResubmittingFailedState>;
