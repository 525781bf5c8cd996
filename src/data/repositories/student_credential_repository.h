#pragma once

#include "data/api/student_credential_api.h"
#include "data/models/student_credential_model.h"
#include "data/repositories/store_count.h"

#include <QCoro/QCoroTask>

#include <vector>

class StudentCredentialDao;

class StudentCredentialRepository final {
public:
    StudentCredentialRepository();

    // Sync step: fetches the server's list and writes it; fails with
    // "Failed to fetch student credentials: " and the cause.
    // onStored, when set, learns the counts once the rows are committed.
    QCoro::Task<StoreCount> fetchAndStoreStudentCredentialsLocally(StoreCountListener onStored = {});

private:
    StudentCredentialDao &m_dao;
    StudentCredentialApi m_api;
};
