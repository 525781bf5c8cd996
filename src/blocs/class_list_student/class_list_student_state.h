#pragma once

#include "data/models/class_list_student_model.h"

#include <variant>
#include <vector>

struct ClassListStudentInitialState {};
struct ClassListStudentLoadingState {};
// The student's enrolments, each with its class attached, by class id.
struct ClassListStudentLoadedState {
    std::vector<ClassListStudentModel> classListStudents;
};
// The read failed; the screen shows nothing, so no message is kept.
struct ClassListStudentErrorState {};

// The class-list container's states.
using ClassListStudentState = std::variant<ClassListStudentInitialState, ClassListStudentLoadingState,
                                           ClassListStudentLoadedState, ClassListStudentErrorState>;
