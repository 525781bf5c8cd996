#pragma once

#include <map>
#include <string>
#include <vector>

// The nine tables in the order the sync fetches and stores them.
inline const std::vector<std::string> SyncOrder{"users",          "students",     "class_list_students",
                                                "class_list",     "exams",        "exam_items",
                                                "school_periods", "school_years", "student_credentials"};

// A small school the stand-in server can serve: one row per table, the rows
// referring to one another (user 1 is student 10, enrolled in class 5, which
// has exam 7 with item 70).
inline std::map<std::string, std::string> smallSchool()
{
    return {
        {"users", R"([{"id":1,"username":"ana"}])"},
        {"students", R"([{"id":10,"user_id":1,"first_name":"Ana"}])"},
        {"class_list_students", R"([{"id":100,"class_list_id":5,"student_id":10}])"},
        {"class_list", R"([{"id":5,"name":"Biology"}])"},
        {"exams", R"([{"id":7,"classlist_id":5,"term":"Midterm"}])"},
        {"exam_items", R"([{"id":70,"exam_id":7,"description":"Q1"}])"},
        {"school_periods", R"([{"id":1,"name":"First"}])"},
        {"school_years", R"([{"id":1,"name":"2026"}])"},
        {"student_credentials", R"([{"id":1,"student_id":10}])"},
    };
}
