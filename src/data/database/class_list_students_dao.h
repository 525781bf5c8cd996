#pragma once

#include "data/database/streamed_write_rules.h"
#include "data/models/class_list_student_model.h"

#include <QCoro/QCoroTask>

#include "data/database/read_result.h"

#include <optional>
#include <vector>

class SqliteDatabase;

// Data access for table class_list_students (enrolments).
class ClassListStudentsDao final {
public:
    static ClassListStudentsDao &instance();

    static void createTable(SqliteDatabase &database);

    // Sync: how the server's list is written as it arrives, as the insert of
    // the whole list writes it.
    static StreamedWriteRules streamedRules();

    // Sync: writes the server's list, replacing stored rows with the same id.
    // Failures are passed up as they are.
    // Yields the rows the table gained or changed.
    QCoro::Task<std::size_t> insertClassListStudents(const std::vector<ClassListStudentModel> &records);

    // The student's enrolments that are not deleted, by class id, each with
    // its class; nothing (after printing the cause) when a row or its class
    // cannot be read. A failing connection is passed up.
    QCoro::Task<ReadResult<std::vector<ClassListStudentModel>>> getStudentClassList(std::int64_t studentId);

private:
    ClassListStudentsDao() = default;
};
