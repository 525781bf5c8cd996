/*
 * Completes records by awaiting the DAOs for their related rows. ExamDao calls in here while
 * loading an exam, and withClass calls back into ExamDao for a count, so the two depend on each
 * other. Foreign keys are checked before use, since they are optional in the models.
 */
#include "data/database/record_attaching.h"

#include "data/database/class_list_dao.h"
#include "data/database/exam_dao.h"
#include "data/database/exam_item_dao.h"
#include "data/database/responses_log_dao.h"
#include "data/database/student_dao.h"
#include "platform/errors/null_value_error.h"

#include <algorithm>
#include <random>
#include <string>

QCoro::Task<> withClassList(ExamModel &exam)
{
    if (!exam.classlistId)
        throw NullValueError("classlist_id of exam " + std::to_string(exam.id));
    exam.classList = co_await ClassListDao::instance().getClass(*exam.classlistId);
}

QCoro::Task<> withExamItemsAndResponses(ExamModel &exam, std::int64_t userId)
{
    std::vector<ExamItemModel> items = co_await ExamItemDao::instance().getExamsItems(exam.id);

    // A generator seeded anew on every call, so every read draws a new order.
    std::mt19937_64 generator(std::random_device{}());
    std::shuffle(items.begin(), items.end(), generator);

    // Checked only when there are items, so an exam with neither items nor class still loads. The
    // loop below dereferences classlistId and relies on this check.
    if (!items.empty() && !exam.classlistId)
        throw NullValueError("classlist_id of exam " + std::to_string(exam.id));
    // One item after the other, never at once.
    for (ExamItemModel &item : items)
        co_await withResponse(item, userId, *exam.classlistId);
    // Assigned last, so a failure in any lookup leaves exam.examItems as it was and not half
    // filled with answers.
    exam.examItems = std::move(items);
}

QCoro::Task<> withResponse(ExamItemModel &item, std::int64_t userId, std::int64_t classId)
{
    if (!item.examId)
        throw NullValueError("exam_id of exam item " + std::to_string(item.id));
    item.responseLog =
        co_await ResponsesLogDao::instance().getResponseByExamAndUser(*item.examId, classId, item.id, userId);
}

QCoro::Task<> withClass(ClassListStudentModel &enrolment)
{
    if (!enrolment.classListId)
        throw NullValueError("class_list_id of the enrolment");
    enrolment.classList = co_await ClassListDao::instance().getClass(*enrolment.classListId);
    // Runs after the class is assigned, so a failing count leaves classList already set. Deleted
    // exams are not counted.
    enrolment.examCount = co_await ExamDao::instance().countExams(*enrolment.classListId);
}

QCoro::Task<> withStudent(UserModel &user)
{
    user.student = co_await StudentDao::instance().getStudentByUserId(user.id);
}
