#pragma once

#include "data/models/answer_receipt.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>

class SqliteBatch;
class SqliteDatabase;

// Data access for table answer_receipts: the latest receipt of each exam and
// user. The table lies beside the schema's own; every open makes it when
// missing (see DatabaseHelper).
class AnswerReceiptDao final {
public:
    static AnswerReceiptDao &instance();

    // The latest receipt, or nothing when there is none or it cannot be read.
    QCoro::Task<std::optional<AnswerReceipt>> receiptOf(std::int64_t examId, std::int64_t userId);
    // The same on the connection, for reads that run on the database thread
    // (which then print from there).
    static std::optional<AnswerReceipt> receiptOf(SqliteDatabase &database, std::int64_t examId, std::int64_t userId);

    // Keeps the receipt in place of the one before. Failures are raised as an
    // AppException whose message is the cause.
    QCoro::Task<> save(AnswerReceipt receipt);
    // The same, and marks that student's attempt submitted in the same transaction: one
    // wait for the disk instead of two.
    QCoro::Task<> saveAndMarkSubmitted(AnswerReceipt receipt);

    // Makes the table when missing. Failures are raised.
    static void createTable(SqliteDatabase &database);
    // Adds the receipt's write, in place of the one before, to a batch.
    static void addWrite(SqliteBatch &batch, const AnswerReceipt &receipt);

private:
    AnswerReceiptDao() = default;
    QCoro::Task<> write(AnswerReceipt receipt, bool markSubmitted);
};
