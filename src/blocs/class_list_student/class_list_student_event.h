#pragma once

#include <cstdint>
#include <variant>

// Read the signed-in student's enrolments; sent once per sign-in.
struct FetchClassListStudentEvent {
    std::int64_t studentId = 0; // the student's id, not the account's
};

// The class-list container's events.
using ClassListStudentEvent = std::variant<FetchClassListStudentEvent>;
