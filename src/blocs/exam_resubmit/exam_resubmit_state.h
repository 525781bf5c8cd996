#pragma once

#include <string>
#include <variant>

struct ExamResubmitInitialState {};
struct ExamResubmittingState {};
struct ExamResubmittingSuccessState {};
struct ExamResubmittingFailedState {
    std::string message; // the failure's text form
};

// The resubmission container's states.
using ExamResubmitState = std::variant<ExamResubmitInitialState, ExamResubmittingState, ExamResubmittingSuccessState,
                                       ExamResubmittingFailedState>;
