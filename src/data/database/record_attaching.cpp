/*
 * Fills in the related records of an exam, an exam item or an enrolment by synchronous reads on
 * the connection passed in. An absent foreign key is refused before it is dereferenced, and a
 * field is assigned only once its read has returned. withExamItemsAndResponses builds on
 * withResponse, running it on a local list that reaches the exam last.
 */
#include "data/database/record_attaching.h"

#include "data/database/class_list_dao.h"
#include "data/database/exam_dao.h"
#include "data/database/exam_item_dao.h"
#include "data/database/responses_log_dao.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/nested_failure.h"
#include "platform/errors/null_value_error.h"

#include <algorithm>
#include <random>
#include <string>

void withClassList(SqliteDatabase &database, ExamModel &exam)
{
    if (!exam.classlistId)
        throw NullValueError("classlist_id of exam " + std::to_string(exam.id));
    exam.classList = ClassListDao::classOf(database, *exam.classlistId);
}

void withExamItemsAndResponses(SqliteDatabase &database, ExamModel &exam, std::int64_t userId)
{
    std::vector<ExamItemModel> items = ExamItemDao::itemsOf(database, exam.id);

    // A generator seeded anew on every call, so every read draws a new order.
    std::mt19937_64 generator(std::random_device{}());
    std::shuffle(items.begin(), items.end(), generator);

    // An exam without items passes even with no class id, because the loop below, which
    // dereferences it, then has nothing to visit.
    if (!items.empty() && !exam.classlistId)
        throw NullValueError("classlist_id of exam " + std::to_string(exam.id));
    for (ExamItemModel &item : items)
        withResponse(database, item, userId, *exam.classlistId);
    exam.examItems = std::move(items);
}

void withResponse(SqliteDatabase &database, ExamItemModel &item, std::int64_t userId, std::int64_t classId)
{
    if (!item.examId)
        throw NullValueError("exam_id of exam item " + std::to_string(item.id));
    try {
        item.responseLog = ResponsesLogDao::responseOf(database, *item.examId, classId, item.id, userId);
    } catch (const std::exception &error) {
        // As the awaited read raised it.
        throwWithCause(error);
    }
}

void withClass(SqliteDatabase &database, ClassListStudentModel &enrolment)
{
    if (!enrolment.classListId)
        throw NullValueError("class_list_id of the enrolment");
    enrolment.classList = ClassListDao::classOf(database, *enrolment.classListId);
    // The class is already attached when the count is read, so a failure here leaves classList set
    // and examCount as it was.
    enrolment.examCount = ExamDao::countOf(database, *enrolment.classListId);
}
