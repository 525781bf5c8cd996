#pragma once

#include "data/database/streamed_write_rules.h"
#include "data/models/class_list_model.h"

#include <QCoro/QCoroTask>

#include <vector>

class SqliteDatabase;

// Data access for table class_list.
class ClassListDao final {
public:
    static ClassListDao &instance();

    static void createTable(SqliteDatabase &database);

    // Sync: how the server's list is written as it arrives, as the insert of
    // the whole list writes it.
    static StreamedWriteRules streamedRules();

    // Sync: writes the server's list, replacing stored rows with the same id.
    // A failing connection is passed up; a failing write is raised as
    // "Failed to insert Class List: " and the cause.
    // Yields the rows the table gained or changed.
    QCoro::Task<std::size_t> insertClassList(const std::vector<ClassListModel> &records);

    // The class that is stored and not deleted, or an empty record when there
    // is none or anything fails. Prints nothing.
    QCoro::Task<ClassListModel> getClass(std::int64_t classId);
    // The same on the connection, for reads that run on the database thread.
    static ClassListModel classOf(SqliteDatabase &database, std::int64_t classId);

private:
    ClassListDao() = default;
};
