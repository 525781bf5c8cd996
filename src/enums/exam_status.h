#pragma once

#include <cstdint>

// exams.exam_status_id: 1 means the exam was taken on this machine (answers
// saved or submitted); absent or any other value means not taken.
constexpr std::int64_t ExamStatusTaken = 1;
