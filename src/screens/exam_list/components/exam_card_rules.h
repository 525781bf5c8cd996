#pragma once

#include "data/models/exam_model.h"

#include <QDateTime>

// What an exam's card offers, worked out from where now (school time) lies
// against the exam's window and from the stored statuses.
struct ExamCardRules {
    bool insideWindow = false;
    bool afterEnd = false;
    bool taken = false;
    bool transmitted = false;

    // "Start Exam": inside the window and not yet taken.
    bool offersStart() const { return insideWindow && !taken; }
    // "Resubmit": inside the window, taken, and the answers not at the school.
    bool offersResubmit() const { return insideWindow && taken && !transmitted; }
    // "Submitted", shown disabled: inside the window, taken, and at the school.
    bool showsSubmitted() const { return insideWindow && taken && transmitted; }
    // The menu with "Reopen Exam": once the window has ended, or once taken.
    bool offersReopen() const { return afterEnd || taken; }
    // The line "Answers waiting to be sent".
    bool answersWaiting() const { return taken && !transmitted; }
};

ExamCardRules rulesFor(const ExamModel &exam, const QDateTime &now);
