#pragma once

#include "data/api/students_api.h"
#include "data/models/student_model.h"

#include <QCoro/QCoroTask>

#include <vector>

class StudentDao;

class StudentRepository final {
public:
    StudentRepository();

    // Sync step: fetches the server's list and writes it; fails with
    // "Failed to fetch students: " and the cause.
    QCoro::Task<std::vector<StudentModel>> fetchAndStoreStudentsLocally();

private:
    StudentDao &m_dao;
    StudentsApi m_api;
};
