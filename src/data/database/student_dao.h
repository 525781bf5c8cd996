#pragma once

#include "data/database/streamed_write_rules.h"
#include "data/models/student_model.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <vector>

class SqliteDatabase;

// Data access for table students.
class StudentDao final {
public:
    static StudentDao &instance();

    static void createTable(SqliteDatabase &database);

    // Sync: how the server's list is written as it arrives, as the insert of
    // the whole list writes it.
    static StreamedWriteRules streamedRules();

    // Sync: writes the server's list, replacing stored rows with the same id.
    // A failing connection is passed up; a failing write is raised as
    // "Failed to insert Students: " and the cause.
    // Yields the rows the table gained or changed.
    QCoro::Task<std::size_t> insertStudents(const std::vector<StudentModel> &records);

    // The user's student that is not deleted. Any failure, no such student
    // included, is raised as "No Student found for user_id <id>: " and the cause.
    QCoro::Task<StudentModel> getStudentByUserId(std::int64_t userId);

private:
    StudentDao() = default;
};
