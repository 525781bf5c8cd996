/*
 * Keeps a process-wide collection of exam ids, one entry per living holder.
 */
#include "blocs/delivery/exam_on_screen.h"

#include <set>

namespace {

std::multiset<std::int64_t> &openExams()
{
    static std::multiset<std::int64_t> exams;
    return exams;
}

} // namespace

ExamOnScreen::ExamOnScreen(std::int64_t examId) : m_examId(examId)
{
    openExams().insert(examId);
}

ExamOnScreen::~ExamOnScreen()
{
    // Erasing by value would drop the entries of other holders too.
    openExams().erase(openExams().find(m_examId));
}

bool ExamOnScreen::isOpen(std::int64_t examId)
{
    return openExams().contains(examId);
}
