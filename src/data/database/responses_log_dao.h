#pragma once

#include "data/models/responses_log_model.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

class SqliteDatabase;

// Data access for table responses_log, the saved answers.
class ResponsesLogDao final {
public:
    static ResponsesLogDao &instance();

    static void createTable(SqliteDatabase &database);

    // The stored answer of this user to this item in this class, or a fresh
    // record (nothing written) when there is none. Failures are raised as an
    // AppException whose message is the cause.
    QCoro::Task<ResponsesLogModel> getResponseByExamAndUser(std::int64_t examId, std::int64_t classId,
                                                            std::int64_t examItemId, std::int64_t userId);
    // The same on the connection, for reads that run on the database thread.
    static ResponsesLogModel responseOf(SqliteDatabase &database, std::int64_t examId, std::int64_t classId,
                                        std::int64_t examItemId, std::int64_t userId);

    // The users with answers to this exam in the log, in order. Failures are
    // raised as an AppException whose message is the cause.
    QCoro::Task<std::vector<std::int64_t>> usersWithAnswers(std::int64_t examId);

    // Saves the answers in one transaction: a stored row of the same exam,
    // item and user is overwritten, else a row is added. With markExamTaken,
    // this user's attempt of that exam is marked taken in the same transaction, so that a save
    // waits for the disk once, not twice. Failures are raised as an
    // AppException whose message is the cause.
    QCoro::Task<> insertResponses(const std::vector<ResponsesLogModel> &responses, std::int64_t userId,
                                  std::optional<std::int64_t> markExamTaken = std::nullopt);

private:
    ResponsesLogDao() = default;
};
