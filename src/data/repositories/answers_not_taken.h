#pragma once

#include "enums/submission_outcome.h"
#include "platform/errors/failure.h"

// The school's server did not take an exam's answers; they stay on this
// computer, marked pending, for a later delivery. Its text form is
// "Exception: " + message, like any failure of the program's own.
class AnswersNotTaken final : public Failure {
public:
    AnswersNotTaken(std::string message, SubmissionOutcome outcome)
        : Failure("Exception: " + message), m_outcome(outcome)
    {
    }

    // refused or unreached.
    SubmissionOutcome outcome() const noexcept { return m_outcome; }

private:
    SubmissionOutcome m_outcome;
};
