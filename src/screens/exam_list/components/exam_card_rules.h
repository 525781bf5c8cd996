#pragma once

#include "data/models/exam_model.h"

#include <QDateTime>

// When an exam's card offers starting, resubmitting or reopening, as of now
// (school time).
struct ExamCardRules {
    bool insideWindow = false;
    bool afterEnd = false;
    bool taken = false;
    bool transmitted = false;

    static ExamCardRules of(const ExamModel &exam, const QDateTime &now);
};
