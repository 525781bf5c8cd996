/*
 * Lays one student's attempt over the school's exam row, choosing between the two end times by the
 * moment they name, not by their text.
 */
#include "data/models/exam_attempt.h"

#include "data/models/date_time_text.h"
#include "data/models/exam_model.h"

std::optional<std::string> ExamAttempt::laterEnd(const std::optional<std::string> &schoolEnd,
                                                 const std::optional<std::string> &attemptEnd)
{
    if (!attemptEnd)
        return schoolEnd;
    const std::optional<QDateTime> attempt = dateTimeFromText(*attemptEnd);
    if (!attempt)
        return schoolEnd;
    const std::optional<QDateTime> school = schoolEnd ? dateTimeFromText(*schoolEnd) : std::nullopt;
    if (!school)
        return attemptEnd;
    // On a tie the school's text stays. "11:30+02:00" is 09:30 UTC, so it loses to "10:00Z".
    return *attempt > *school ? attemptEnd : schoolEnd;
}

void ExamAttempt::showOn(ExamModel &exam, const std::optional<ExamAttempt> &attempt)
{
    // Without an attempt these are cleared, so nothing carries over from before.
    exam.examStatusId = attempt ? attempt->examStatusId : std::nullopt;
    exam.transmissionStatusId = attempt ? attempt->transmissionStatusId : std::nullopt;
    exam.minutesUsed = attempt ? attempt->minutesUsed : std::nullopt;
    if (attempt)
        exam.endDateTime = laterEnd(exam.endDateTime, attempt->endDateTime);
}
