#pragma once

#include "data/models/exam_model.h"

#include <string>
#include <variant>
#include <vector>

struct ExamInitialState {};
struct ExamLoadingState {};
struct ExamLoadedState {
    std::vector<ExamModel> exams;
};
struct ExamErrorState {
    std::string message; // the failure's text form
};
struct ExamAccessGrantedState {
    ExamModel exam;
};
struct ExamAccessDeniedState {
    std::string message; // the failure's text form
};

// The exam list container's states.
using ExamState = std::variant<ExamInitialState, ExamLoadingState, ExamLoadedState, ExamErrorState,
                               ExamAccessGrantedState, ExamAccessDeniedState>;
