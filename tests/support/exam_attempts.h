#pragma once

#include "support/test_database.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// A student's own state of an exam, as the exam screen leaves it.
namespace ExamAttempts {

// The student took the exam here; transmission: "0" pending, "1" submitted, "NULL" never sent.
inline void storeTaken(TestDatabase &database, int examId, int userId, const std::string &transmission = "0")
{
    database.execute("INSERT OR REPLACE INTO exam_attempts (exam_id, user_id, exam_status_id, transmission_status_id) "
                     "VALUES ("
                     + std::to_string(examId) + ", " + std::to_string(userId) + ", 1, " + transmission + ")");
}

// The transmission status of each student's attempt of the exam, by user.
inline std::vector<std::string> transmissionOf(TestDatabase &database, int examId)
{
    return database.rowsOf("SELECT transmission_status_id FROM exam_attempts WHERE exam_id = " + std::to_string(examId)
                           + " ORDER BY user_id");
}

// What the student's attempt of exam 7 holds of the column, or the exams
// row's value where the attempt has none; "<no row>" without an exams row.
inline QString effectiveColumnOf(TestDatabase &database, std::int64_t userId, const std::string &column)
{
    const auto rows = database.rowsOf("SELECT COALESCE(attempt." + column + ", exams." + column
                                      + ") FROM exams LEFT JOIN exam_attempts AS attempt ON attempt.exam_id = "
                                        "exams.id AND attempt.user_id = "
                                      + std::to_string(userId) + " WHERE exams.id = 7");
    return rows.empty() ? QStringLiteral("<no row>") : QString::fromStdString(rows.front());
}

} // namespace ExamAttempts
