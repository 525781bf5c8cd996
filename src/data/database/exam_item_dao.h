#pragma once

#include "data/database/streamed_write_rules.h"
#include "data/models/exam_item_model.h"

#include <QCoro/QCoroTask>

#include <vector>

class SqliteDatabase;

// Data access for table exam_items.
class ExamItemDao final {
public:
    static ExamItemDao &instance();

    static void createTable(SqliteDatabase &database);

    // Sync: how the server's list is written as it arrives, as the insert of
    // the whole list writes it.
    static StreamedWriteRules streamedRules();

    // Sync: writes the server's list, replacing stored rows with the same id;
    // the server's response text is never stored. Any failure is raised as an
    // AppException whose message is the cause.
    // Yields the rows the table gained or changed.
    QCoro::Task<std::size_t> insertExamItems(const std::vector<ExamItemModel> &records);

    // The exam's items that are not deleted, in row order. A failing read or
    // row is raised as an AppException naming the exam.
    QCoro::Task<std::vector<ExamItemModel>> getExamsItems(std::int64_t examId);
    // The same on the connection, for reads that run on the database thread.
    static std::vector<ExamItemModel> itemsOf(SqliteDatabase &database, std::int64_t examId);

private:
    ExamItemDao() = default;
};
