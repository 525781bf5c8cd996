/*
 * Keeps answers and exam states in a JSON file while the database does not take them, and writes
 * them back later. Each change is a full cycle: readAll combines the copies found on disk into one
 * Contents, the new data is laid over it, and store writes the result to the first place that
 * accepts it. mergeIntoLog starts from the same readAll, writes to the database and removes the
 * files only after that succeeded. Nothing is held in memory between calls, so the disk is the
 * only shared state.
 */
#include "data/database/rescue_file.h"

#include "data/database/answer_receipt_dao.h"
#include "data/database/database_helper.h"
#include "data/database/exam_attempt_dao.h"
#include "data/database/responses_log_dao.h"
#include "data/models/json_records.h"
#include "enums/exam_status.h"
#include "enums/transmission_status_enum.h"
#include "platform/console.h"
#include "platform/errors/failure.h"
#include "platform/sqlite/sqlite_database.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace {

using AnswerKey = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
using AttemptKey = std::pair<std::int64_t, std::int64_t>;

// Holds one entry per key. The maps are sorted, which also fixes the order of the lists in the
// file. The two keys differ in order: an answer's begins with the user, an attempt's with the
// exam.
struct Contents {
    std::map<AnswerKey, ResponsesLogModel> answers;
    std::map<AttemptKey, RescueFile::Attempt> attempts;
};

// An absent id counts as 0: user 7, exam 3 and no item give {7, 3, 0}. Two answers that lack the
// same id and agree on the others therefore share a key, and the later replaces the earlier.
AnswerKey keyOf(const ResponsesLogModel &answer)
{
    return {answer.userId.value_or(0), answer.examId.value_or(0), answer.examItemId.value_or(0)};
}

// The fields set in later over those of earlier.
void mergeAttempt(RescueFile::Attempt &earlier, const RescueFile::Attempt &later)
{
    // The ids are copied unconditionally because earlier may be an entry the map has just created.
    // The other fields are copied only when set, so an end time kept earlier survives a change
    // that sets just the exam status. It follows that a merge can replace a field but not clear
    // it.
    ExamAttempt &state = earlier.state;
    state.examId = later.state.examId;
    state.userId = later.state.userId;
    if (later.state.examStatusId)
        state.examStatusId = later.state.examStatusId;
    if (later.state.transmissionStatusId)
        state.transmissionStatusId = later.state.transmissionStatusId;
    if (later.state.endDateTime)
        state.endDateTime = later.state.endDateTime;
    if (later.receipt)
        earlier.receipt = later.receipt;
}

// A missing key and a JSON null both give nothing. A value of another type throws from get, which
// readFile catches.
template <typename T>
std::optional<T> fieldOf(const nlohmann::json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    return found->get<T>();
}

// Unset fields are left out instead of written as null. The ordered JSON type keeps the ids at the
// front for a person reading the file.
nlohmann::ordered_json jsonOf(const RescueFile::Attempt &attempt)
{
    nlohmann::ordered_json object{{"exam_id", attempt.state.examId}, {"user_id", attempt.state.userId}};
    if (attempt.state.examStatusId)
        object["exam_status_id"] = *attempt.state.examStatusId;
    if (attempt.state.transmissionStatusId)
        object["transmission_status_id"] = *attempt.state.transmissionStatusId;
    if (attempt.state.endDateTime)
        object["end_date_time"] = *attempt.state.endDateTime;
    if (attempt.receipt) {
        object["receipt"] = {{"body_sha256", attempt.receipt->bodySha256},
                             {"sent_at", attempt.receipt->sentAt},
                             {"answer_count", attempt.receipt->answerCount}};
    }
    return object;
}

// The reverse of jsonOf. Both ids are required, and at throws without them. The receipt carries no
// ids of its own in the file, so they come from the attempt around it; a receipt object lacking
// one of its members throws too.
RescueFile::Attempt attemptOf(const nlohmann::json &object)
{
    RescueFile::Attempt attempt;
    attempt.state.examId = object.at("exam_id").get<std::int64_t>();
    attempt.state.userId = object.at("user_id").get<std::int64_t>();
    attempt.state.examStatusId = fieldOf<std::int64_t>(object, "exam_status_id");
    attempt.state.transmissionStatusId = fieldOf<std::int64_t>(object, "transmission_status_id");
    attempt.state.endDateTime = fieldOf<std::string>(object, "end_date_time");
    if (const auto receipt = object.find("receipt"); receipt != object.end() && receipt->is_object()) {
        attempt.receipt = AnswerReceipt{attempt.state.examId, attempt.state.userId,
                                        receipt->at("body_sha256").get<std::string>(),
                                        receipt->at("sent_at").get<std::string>(),
                                        receipt->at("answer_count").get<std::int64_t>()};
    }
    return attempt;
}

QString fileName()
{
    // Hashing the absolute path gives a relative and an absolute spelling of one directory the
    // same file name. Of the digest, 16 hex digits are kept, which is 64 bits.
    const QByteArray directory = QDir(DatabaseHelper::databaseDirectoryLocation()).absolutePath().toUtf8();
    return QStringLiteral("veltra-rescue-")
           + QString::fromLatin1(QCryptographicHash::hash(directory, QCryptographicHash::Sha256).toHex().left(16))
           + QStringLiteral(".json");
}

// Adds what one file holds to contents, over what is there.
void readFile(const QString &path, Contents &contents)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    try {
        const std::string text = file.readAll().toStdString();
        const nlohmann::json body = nlohmann::json::parse(text);
        // Older versions wrote the answers alone, as a list.
        const std::string answers = body.is_array() ? text : body.value("answers", nlohmann::json::array()).dump();
        // The list is parsed in full before the first answer is added, and answers are added
        // before attempts are looked at, so a malformed attempt does not lose them. keyOf still
        // sees a complete record: std::move is only a cast, and the contents move in the
        // assignment, after the key is computed.
        for (ResponsesLogModel &answer : JsonRecords::parseList<ResponsesLogModel>(answers))
            contents.answers[keyOf(answer)] = std::move(answer);
        if (body.is_object()) {
            for (const nlohmann::json &object : body.value("attempts", nlohmann::json::array())) {
                const RescueFile::Attempt attempt = attemptOf(object);
                mergeAttempt(contents.attempts[{attempt.state.examId, attempt.state.userId}], attempt);
            }
        }
    } catch (const std::exception &error) {
        printToConsole("Cannot read the rescued answers in " + path.toStdString() + ": " + textFormOf(error));
    }
}

Contents readAll()
{
    QStringList files;
    for (const QString &path : RescueFile::places()) {
        if (QFile::exists(path))
            files << path;
    }
    // The newest copy wins.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).lastModified() < QFileInfo(b).lastModified();
    });
    Contents contents;
    // Going from oldest to newest, a newer file replaces an answer with the same key whole,
    // whereas attempts are merged field by field.
    for (const QString &path : files)
        readFile(path, contents);
    return contents;
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place on commit. Any return before that
    // discards the temporary file and leaves an earlier file at this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The answers are the student's: for this account only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(contents) != contents.size())
        return false;
    return file.commit();
}

bool store(const Contents &contents, const std::string &what)
{
    nlohmann::ordered_json answers = nlohmann::ordered_json::array();
    for (const auto &[key, answer] : contents.answers)
        answers.push_back(answer.toJson());
    nlohmann::ordered_json attempts = nlohmann::ordered_json::array();
    for (const auto &[key, attempt] : contents.attempts)
        attempts.push_back(jsonOf(attempt));
    const nlohmann::ordered_json body{{"answers", std::move(answers)}, {"attempts", std::move(attempts)}};
    const QByteArray bytes = QByteArray::fromStdString(body.dump());

    const QStringList candidates = RescueFile::places();
    for (const QString &path : candidates) {
        // Asked before the write, because after a successful one the file exists in any case and
        // the message below would never be printed.
        const bool existed = QFile::exists(path);
        // A place that fails is passed over for the next. The other copies are removed only once
        // this one is committed.
        if (!writeFile(path, bytes))
            continue;
        // One copy: the others are older.
        for (const QString &other : candidates) {
            if (other != path)
                QFile::remove(other);
        }
        // Rewritten at the typing pace while a fault lasts: said as it is made.
        if (!existed)
            printToConsole(what + " kept in " + path.toStdString() + " until the database takes them");
        return true;
    }
    printToConsole("Cannot keep the " + what + " in any rescue file: " + candidates.join(u", ").toStdString());
    return false;
}

// The cycle shared by keepAttempt and keepReceipt. Indexing the map creates an empty attempt when
// the exam and user have none yet, and mergeAttempt then fills it.
bool keep(const RescueFile::Attempt &attempt)
{
    Contents contents = readAll();
    mergeAttempt(contents.attempts[{attempt.state.examId, attempt.state.userId}], attempt);
    return store(contents, "The state of exam " + std::to_string(attempt.state.examId));
}

} // namespace

QStringList RescueFile::places()
{
    const QString name = fileName();
    QStringList places;
    for (const QString &directory :
         {DatabaseHelper::databaseDirectoryLocation(),
          QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), QDir::homePath(), QDir::tempPath()}) {
        // Qt gives an empty location when it cannot determine one, and a QDir made from it would
        // mean the current directory.
        if (directory.isEmpty())
            continue;
        const QString path = QDir(directory).absoluteFilePath(name);
        // Two of the directories may coincide; each path is listed once so that it is read and
        // tried once.
        if (!places.contains(path))
            places << path;
    }
    return places;
}

std::vector<ResponsesLogModel> RescueFile::read()
{
    std::vector<ResponsesLogModel> list;
    // The loop keeps the whole temporary Contents alive while it runs, since its range is a member
    // of it. Moving the answers out is fine because that copy belongs to this call alone.
    for (auto &[key, answer] : readAll().answers)
        list.push_back(std::move(answer));
    return list;
}

std::vector<RescueFile::Attempt> RescueFile::readAttempts()
{
    std::vector<Attempt> list;
    for (auto &[key, attempt] : readAll().attempts)
        list.push_back(std::move(attempt));
    return list;
}

bool RescueFile::write(const std::vector<ResponsesLogModel> &answers)
{
    // Starting from what is on disk carries the rescued attempts and the other answers into the
    // rewritten file.
    Contents contents = readAll();
    for (const ResponsesLogModel &answer : answers)
        contents.answers[keyOf(answer)] = answer;
    return store(contents, "Answers");
}

bool RescueFile::keepAttempt(const ExamAttempt &changes)
{
    // With no receipt given, one kept earlier for this exam and user stays in place through the
    // merge.
    return keep(Attempt{changes, std::nullopt});
}

bool RescueFile::keepReceipt(const AnswerReceipt &receipt)
{
    // endDateTime stays unset, so an end time rescued before is preserved. Both status fields are
    // set so that they replace an earlier state such as a pending transmission.
    Attempt delivered;
    delivered.state.examId = receipt.examId;
    delivered.state.userId = receipt.userId;
    delivered.state.examStatusId = ExamStatusTaken;
    delivered.state.transmissionStatusId = storedValue(TransmissionStatus::submitted);
    delivered.receipt = receipt;
    return keep(delivered);
}

QCoro::Task<int> RescueFile::mergeIntoLog()
{
    const Contents contents = readAll();
    if (contents.answers.empty() && contents.attempts.empty())
        co_return 0;
    // insertResponses takes the answers of one user per call, hence the grouping. Answers without
    // a user id are gathered under 0.
    std::map<std::int64_t, std::vector<ResponsesLogModel>> byUser;
    for (const auto &[key, answer] : contents.answers)
        byUser[answer.userId.value_or(0)].push_back(answer);
    try {
        // These inserts are separate from the attempts' batch below. If a later step throws, the
        // users already written stay in the database and the files stay too, so the next call
        // writes the same answers again.
        for (const auto &[userId, userAnswers] : byUser)
            co_await ResponsesLogDao::instance().insertResponses(userAnswers, userId);
        if (!contents.attempts.empty()) {
            // Receipts first, then the states as they last stood: a later
            // "pending" over an earlier receipt is sent again, and the courier
            // sees the school already holds those bytes.
            SqliteBatch batch;
            for (const auto &[key, attempt] : contents.attempts) {
                if (attempt.receipt)
                    AnswerReceiptDao::addWrite(batch, *attempt.receipt);
                // Only fields that are set add a write; for the others the batch leaves the
                // database columns alone.
                const ExamAttempt &state = attempt.state;
                if (state.examStatusId)
                    ExamAttemptDao::addWrite(batch, state.examId, state.userId, "exam_status_id", *state.examStatusId);
                if (state.transmissionStatusId)
                    ExamAttemptDao::addWrite(batch, state.examId, state.userId, "transmission_status_id",
                                             *state.transmissionStatusId);
                if (state.endDateTime)
                    ExamAttemptDao::addWrite(batch, state.examId, state.userId, "end_date_time", *state.endDateTime);
            }
            // The closure owns the batch. The receipt table is created ahead of the commit because
            // the batch may write to it.
            auto statements = DatabaseHelper::instance().run([batch = std::move(batch)](SqliteDatabase &database) {
                AnswerReceiptDao::createTable(database);
                database.commit(batch);
            });
            co_await statements;
        }
    } catch (const std::exception &error) {
        printToConsole("The rescued answers stay in their file for now: " + textFormOf(error));
        // Leaving here skips the removal below, which is what keeps the files for another try.
        co_return 0;
    }
    // Every place is cleared, not just the first, because readAll took data from each; a copy left
    // behind would be merged again by the next call.
    for (const QString &path : places())
        QFile::remove(path);
    printToConsole("Merged " + std::to_string(contents.answers.size()) + " rescued answers"
                   + (contents.attempts.empty() ? std::string()
                                                : " and " + std::to_string(contents.attempts.size()) + " exam states")
                   + " into the database");
    // Only answers are counted. With no answers and 2 attempts the line above reports 2 exam
    // states and the result is still 0, so 0 does not tell a caller that nothing was merged.
    co_return static_cast<int>(contents.answers.size());
}
