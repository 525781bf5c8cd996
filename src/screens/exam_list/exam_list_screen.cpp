#include "screens/exam_list/exam_list_screen.h"

// Placeholder: the exam list comes next.
ExamListScreen::ExamListScreen(std::int64_t classListId, std::int64_t userId, QWidget *parent)
    : QWidget(parent), m_classListId(classListId), m_userId(userId)
{
    setObjectName(QStringLiteral("examListScreen"));
}
