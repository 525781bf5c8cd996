#pragma once

#include "platform/school_clock.h"

#include <QCoro/QCoroTask>

class SqliteDatabase;

// Data access for table school_time: one row with the latest reading of the
// school server's clock and the latest school time seen, so that school time
// holds across starts of the app. The table lies beside the schema's own: it
// is made by the first write, with IF NOT EXISTS, and files without it stay
// as they are and readable by every version.
class SchoolTimeDao final {
public:
    // What the table keeps; nothing when there is no table, no row or no
    // readable value.
    static SchoolClock::Saved read(SqliteDatabase &database);

    // Writes the school clock's reading; a failure is printed and swallowed:
    // school time then holds for this run only.
    static QCoro::Task<> save(SchoolClock::Saved saved);
};
