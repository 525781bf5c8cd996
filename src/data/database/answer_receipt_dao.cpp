/*
 * Keeps one receipt per exam and user for answers that were sent: the hash of the body, the time
 * and the number of answers. Reads turn every failure into "no receipt" plus a console line, while
 * writes pass theirs on to the caller. Both saving methods go through write, which can put the
 * attempt's status marks into the same batch as the receipt.
 */
#include "data/database/answer_receipt_dao.h"

#include "data/database/database_helper.h"
#include "data/database/exam_attempt_dao.h"
#include "data/database/table_schema.h"
#include "enums/exam_status.h"
#include "enums/transmission_status_enum.h"
#include "platform/console.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/failure.h"
#include "platform/errors/nested_failure.h"
#include "platform/sqlite/sqlite_database.h"

AnswerReceiptDao &AnswerReceiptDao::instance()
{
    static AnswerReceiptDao _instance;
    return _instance;
}

namespace {

// Lets database errors through; both receiptOf overloads catch them.
std::optional<AnswerReceipt> storedReceipt(SqliteDatabase &database, std::int64_t examId, std::int64_t userId)
{
    const std::vector<SqlRow> rows =
        database.rawQuery("SELECT * FROM answer_receipts WHERE exam_id = ? AND user_id = ?", {examId, userId});
    if (rows.empty())
        return std::nullopt;
    // The primary key allows one row per exam and user, so the first is the only one.
    const SqlRow &row = rows.front();
    const auto hash = row.text("body_sha256");
    const auto sentAt = row.text("sent_at");
    const auto count = row.integer("answer_count");
    // A row with any of the three values missing counts as no receipt rather than as a partly
    // filled one.
    if (hash && sentAt && count)
        return AnswerReceipt{examId, userId, *hash, *sentAt, *count};
    return std::nullopt;
}

std::string unreadable(std::int64_t examId, const std::exception &error)
{
    return "Failed to read the receipt of exam " + std::to_string(examId) + ": " + textFormOf(error);
}

} // namespace

// Empty means no row, an incomplete row or a failed read; only the last leaves a console line.
QCoro::Task<std::optional<AnswerReceipt>> AnswerReceiptDao::receiptOf(std::int64_t examId, std::int64_t userId)
{
    try {
        auto statements = DatabaseHelper::instance().run(
            [examId, userId](SqliteDatabase &database) { return storedReceipt(database, examId, userId); });
        std::optional<AnswerReceipt> receipt = co_await statements;
        co_return receipt;
    } catch (const std::exception &error) {
        printToConsole(unreadable(examId, error));
    }
    co_return std::nullopt;
}

// For code that already holds the database: it reads at once, without going through
// DatabaseHelper.
std::optional<AnswerReceipt> AnswerReceiptDao::receiptOf(SqliteDatabase &database, std::int64_t examId,
                                                         std::int64_t userId)
{
    try {
        return storedReceipt(database, examId, userId);
    } catch (const std::exception &error) {
        printToConsole(unreadable(examId, error));
    }
    return std::nullopt;
}

void AnswerReceiptDao::createTable(SqliteDatabase &database)
{
    TableSchema{"answer_receipts",
                {{"exam_id", "INTEGER NOT NULL"},
                 {"user_id", "INTEGER NOT NULL"},
                 {"body_sha256", "TEXT NOT NULL"},
                 {"sent_at", "TEXT NOT NULL"},
                 {"answer_count", "INTEGER NOT NULL"}},
                "PRIMARY KEY (exam_id, user_id)"}
        .createWhenMissing(database);
}

// Only queues the row; nothing is stored until the caller commits the batch. Replace makes a
// second receipt for the same exam and user overwrite the first.
void AnswerReceiptDao::addWrite(SqliteBatch &batch, const AnswerReceipt &receipt)
{
    batch.insert("answer_receipts", {"exam_id", "user_id", "body_sha256", "sent_at", "answer_count"},
                 {receipt.examId, receipt.userId, receipt.bodySha256, receipt.sentAt, receipt.answerCount},
                 ConflictPolicy::Replace);
}

QCoro::Task<> AnswerReceiptDao::save(AnswerReceipt receipt)
{
    return write(std::move(receipt), false);
}

// For a delivery whose attempt must be marked along with the receipt; save leaves the attempt
// untouched.
QCoro::Task<> AnswerReceiptDao::saveAndMarkSubmitted(AnswerReceipt receipt)
{
    return write(std::move(receipt), true);
}

QCoro::Task<> AnswerReceiptDao::write(AnswerReceipt receipt, bool markSubmitted)
{
    try {
        // The lambda holds its own copy of the receipt and does not refer back to this coroutine's
        // parameters.
        auto statements = DatabaseHelper::instance().run([receipt, markSubmitted](SqliteDatabase &database) {
            SqliteBatch batch;
            addWrite(batch, receipt);
            if (markSubmitted) {
                // Delivered is taken too, should the taken mark itself not have
                // landed before the answers went.
                ExamAttemptDao::addWrite(batch, receipt.examId, receipt.userId, "exam_status_id", ExamStatusTaken);
                ExamAttemptDao::addWrite(batch, receipt.examId, receipt.userId, "transmission_status_id",
                                         storedValue(TransmissionStatus::submitted));
            }
            // One commit covers the receipt and, if asked for, both marks.
            database.commit(batch);
        });
        co_await statements;
    } catch (const std::exception &error) {
        // Unlike the reads, a failed write is raised again, so a caller must not take the receipt
        // as stored until the task has finished without an error.
        throwWithCause(error);
    }
}
