#pragma once

#include "data/models/list_validators.h"

#include <QCoro/QCoroTask>

#include <string>

class SqliteDatabase;

// Data access for table sync_validators: per synced table, the ETag and
// Last-Modified its server sent with the rows stored, so that the next sync
// can ask whether they changed. A table's validators are written in the
// same transaction as its rows and only with them: a new or moved-aside file
// has none, and rows that did not land leave none behind. The table lies
// beside the schema's own; every open makes it when missing (see
// DatabaseHelper).
class SyncValidatorsDao final {
public:
    // Makes the table when missing. Failures are raised.
    static void createTable(SqliteDatabase &database);

    // The validators kept for table; none when there are none or they
    // cannot be read (the fetch then asks for everything, as it always did).
    static QCoro::Task<ListValidators> read(std::string table);

    // Has validators (none: forget the old ones) written with the next rows
    // that the sync writes into table.
    static QCoro::Task<> writeWithNextRows(std::string table, ListValidators validators);

    // Drops table's validators, kept and waiting: its step failed after the
    // rows were written, so they may not be all the server listed. A failure
    // is printed: the next sync then may answer "unchanged" for them.
    static QCoro::Task<> forget(std::string table);

    // Drops validators still waiting for rows (a store that wrote none).
    static QCoro::Task<> dropUnwritten(std::string table);

    // Writes table's validators (none: forgets them) on the spot, inside the
    // transaction of the table's rows.
    static void write(SqliteDatabase &database, const std::string &table, const ListValidators &validators);
};
