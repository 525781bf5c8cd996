#pragma once

#include "data/models/class_list_student_model.h"
#include "data/models/exam_item_model.h"
#include "data/models/exam_model.h"

#include <cstdint>

class SqliteDatabase;

// The operations that attach related records read from the local store, on
// the database thread (inside DatabaseHelper::run). Each sets one attached
// field of the record it is given; a failed one leaves the field unset, and
// a failing read is passed up unchanged.

// Attaches the exam's class (an empty one when it is not stored).
// Fails with NullValueError when classlistId is absent.
void withClassList(SqliteDatabase &database, ExamModel &exam);

// Attaches the exam's items in a fresh random order, each with this user's
// answer record. Fails with NullValueError when classlistId is absent and
// the exam has items.
void withExamItemsAndResponses(SqliteDatabase &database, ExamModel &exam, std::int64_t userId);

// Attaches this user's stored answer to the item, or a fresh answer record.
// Fails with NullValueError when examId is absent.
void withResponse(SqliteDatabase &database, ExamItemModel &item, std::int64_t userId, std::int64_t classId);

// Attaches the enrolment's class (an empty one when it is not stored) and
// the number of its exams. Fails with NullValueError when classListId is absent.
void withClass(SqliteDatabase &database, ClassListStudentModel &enrolment);
