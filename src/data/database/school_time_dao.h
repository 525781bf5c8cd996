#pragma once

#include "platform/school_clock.h"

#include <QCoro/QCoroTask>

class SqliteDatabase;

// Data access for table school_time: one row with the latest reading of the
// school server's clock and the latest school time seen, so that school time
// holds across starts of the app. The table lies beside the schema's own;
// every open makes it when missing (see DatabaseHelper).
class SchoolTimeDao final {
public:
    // Makes the table when missing. Failures are raised.
    static void createTable(SqliteDatabase &database);

    // What the table keeps; nothing when there is no row or no readable
    // value. Failures are raised.
    static SchoolClock::Saved read(SqliteDatabase &database);

    // Writes the school clock's reading; a failure is printed and swallowed:
    // school time then holds for this run only.
    static QCoro::Task<> save(SchoolClock::Saved saved);
};
