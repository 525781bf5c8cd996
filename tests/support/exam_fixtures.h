#pragma once

#include "data/database/class_list_dao.h"
#include "data/database/exam_dao.h"
#include "data/database/exam_item_dao.h"
#include "data/models/json_records.h"
#include "data/repositories/exam_repository.h"
#include "support/test_helpers.h"

#include <stdexcept>
#include <string>

// Exam 7 of class 5, as the exam list hands it to the exam screen: stored in
// the local database, then read back with its questions shuffled, user 1's
// stored answers (or fresh records) attached, and its class.
namespace ExamFixtures {

// The student whose exam it is.
inline constexpr std::int64_t UserId = 1;

// Points 10, 20, 5... for items 70, 71, 72...; each described as "What is N?".
inline std::string itemsJson(int questions)
{
    const int points[] = {10, 20, 5};
    std::string json = "[";
    for (int index = 0; index < questions; ++index) {
        if (index > 0)
            json += ',';
        json += R"({"id":)" + std::to_string(70 + index) + R"(,"exam_id":7,"points":)"
                + std::to_string(points[index % 3]) + R"(,"description":"What is )" + std::to_string(index + 1)
                + R"(?"})";
    }
    return json + "]";
}

// The exam runs 08:00 to 09:00 on 15 December 2026, local time.
inline const char *const ExamJson =
    R"([{"id":7,"classlist_id":5,"term":"Midterm","start_date_time":"2026-12-15T08:00:00",)"
    R"("end_date_time":"2026-12-15T09:00:00","time_limit":60,"time_limit_extension":10,)"
    R"("extension_password":"more time"}])";

// Stores the exam, its questions and its class (classJson: the class_list rows).
inline void storeExam(int questions, const std::string &classJson = R"([{"id":5,"name":"Biology"}])")
{
    waitForTask(ClassListDao::instance().insertClassList(JsonRecords::parseList<ClassListModel>(classJson)));
    waitForTask(ExamDao::instance().insertExams(JsonRecords::parseList<ExamModel>(ExamJson)));
    waitForTask(ExamItemDao::instance().insertExamItems(JsonRecords::parseList<ExamItemModel>(itemsJson(questions))));
}

// The stored exam as the exam list reads it for user 1.
inline ExamModel loadExam()
{
    ExamRepository repository;
    for (ExamModel &exam : waitForTask(repository.getExams(5, UserId))) {
        if (exam.id == 7)
            return std::move(exam);
    }
    throw std::runtime_error("exam 7 is not stored");
}

} // namespace ExamFixtures
