#pragma once

#include "data/api/students_api.h"
#include "data/models/student_model.h"
#include "data/repositories/store_count.h"

#include <QCoro/QCoroTask>

#include <vector>

class StudentDao;

class StudentRepository final {
public:
    StudentRepository();

    // Sync step: fetches the server's list and writes it; fails with
    // "Failed to fetch students: " and the cause.
    // onStored, when set, learns the counts once the rows are committed.
    QCoro::Task<StoreCount> fetchAndStoreStudentsLocally(StoreCountListener onStored = {});

private:
    StudentDao &m_dao;
    StudentsApi m_api;
};
