#pragma once

#include <string>

// How a sync writes a table's records as they arrive (see StreamedTableWrite).
struct StreamedWriteRules {
    // The insert or upsert of one record, bound by RecordBinding::bindWritten.
    std::string sql;
    // Of records sharing an id, only the first is written (else each in turn).
    bool firstOfAnIdWins = false;
    // A failure of the database is raised as an AppException of this
    // followed by the failure's text form.
    std::string failurePrefix = {};
};
