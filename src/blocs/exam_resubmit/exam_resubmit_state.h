#pragma once

#include "data/models/answer_receipt.h"

#include <string>
#include <variant>

struct ExamResubmitInitialState {};
struct ExamResubmittingState {};
struct ExamResubmittingSuccessState {
    AnswerReceipt receipt; // what the school took
};
struct ExamResubmittingFailedState {
    std::string message; // the failure's text form
};

// The resubmission container's states.
using ExamResubmitState = std::variant<ExamResubmitInitialState, ExamResubmittingState, ExamResubmittingSuccessState,
                                       ExamResubmittingFailedState>;
