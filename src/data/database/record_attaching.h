#pragma once

#include "data/models/class_list_student_model.h"
#include "data/models/exam_item_model.h"
#include "data/models/exam_model.h"
#include "data/models/user_model.h"

#include <QCoro/QCoroTask>

#include <cstdint>

// The operations that attach related records read from the local store. Each
// sets one attached field of the record it is given; a failed one leaves the
// field unset, and a failing read is passed up unchanged. The record must
// outlive the operation.

// Attaches the exam's class (an empty one when it is not stored).
// Fails with NullValueError when classlistId is absent.
QCoro::Task<> withClassList(ExamModel &exam);

// Attaches the exam's items in a fresh random order, each with this user's
// answer record. Fails with NullValueError when classlistId is absent and
// the exam has items.
QCoro::Task<> withExamItemsAndResponses(ExamModel &exam, std::int64_t userId);

// Attaches this user's stored answer to the item, or a fresh answer record.
// Fails with NullValueError when examId is absent.
QCoro::Task<> withResponse(ExamItemModel &item, std::int64_t userId, std::int64_t classId);

// Attaches the enrolment's class (an empty one when it is not stored) and
// the number of its exams. Fails with NullValueError when classListId is absent.
QCoro::Task<> withClass(ClassListStudentModel &enrolment);

// Attaches the user's student (the one that is not deleted). A failing lookup
// is passed up unchanged (StudentDao::getStudentByUserId).
QCoro::Task<> withStudent(UserModel &user);
