#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct ExamModel;

// What this computer records of one student's sitting of one exam (table
// exam_attempts, one row per exam and user): taken, whether the school has
// the answers, the countdown's minutes used, and the end that student's
// extension moved the exam to. The exams row holds only what the school
// says of the exam, so every sync may bring the school's corrections, and
// each student on a shared lab computer has an exam of their own.
struct ExamAttempt final {
    std::int64_t examId = 0;
    std::int64_t userId = 0;
    std::optional<std::int64_t> examStatusId;         // ExamStatusTaken once taken
    std::optional<std::int64_t> transmissionStatusId; // a TransmissionStatus value
    std::optional<std::int64_t> minutesUsed;
    std::optional<std::string> endDateTime; // moved by an extension; the school's end otherwise

    // The exam as this student meets it: the school's row with this
    // student's columns, or those of a fresh exam when the student has no
    // attempt. The end is the later of the school's and the attempt's: an
    // extension holds while it runs past the school's end, and a school
    // that moves its end later than that wins. An end that cannot be read
    // as a date-time never wins over one that can.
    static void showOn(ExamModel &exam, const std::optional<ExamAttempt> &attempt);

    // The later of two ends as texts, by the rule above.
    static std::optional<std::string> laterEnd(const std::optional<std::string> &schoolEnd,
                                               const std::optional<std::string> &attemptEnd);
};
