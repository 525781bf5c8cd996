#include "screens/exam_list/components/exam_card_rules.h"

#include "data/models/date_time_text.h"
#include "enums/exam_status.h"
#include "enums/transmission_status_enum.h"

ExamCardRules rulesFor(const ExamModel &exam, const QDateTime &now)
{
    ExamCardRules rules;
    const std::optional<QDateTime> start = exam.startDateTime ? dateTimeFromText(*exam.startDateTime) : std::nullopt;
    const std::optional<QDateTime> end = exam.endDateTime ? dateTimeFromText(*exam.endDateTime) : std::nullopt;
    // A window that cannot be read is no window: the exam is outside it,
    // and only the teacher's reopen password leads in.
    const bool readable = start && end;
    rules.insideWindow = readable && *start <= now && now <= *end;
    rules.afterEnd = !readable || now > *end;
    rules.taken = exam.examStatusId == ExamStatusTaken;
    rules.transmitted = exam.transmissionStatusId == storedValue(TransmissionStatus::submitted);
    return rules;
}
