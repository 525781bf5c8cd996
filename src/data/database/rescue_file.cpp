#include "data/database/rescue_file.h"

#include "data/database/database_helper.h"
#include "data/database/responses_log_dao.h"
#include "data/models/json_records.h"
#include "platform/console.h"
#include "platform/errors/failure.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

using AnswerKey = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

AnswerKey keyOf(const ResponsesLogModel &answer)
{
    return {answer.userId.value_or(0), answer.examId.value_or(0), answer.examItemId.value_or(0)};
}

QString fileName()
{
    const QByteArray directory = QDir(DatabaseHelper::databaseDirectoryLocation()).absolutePath().toUtf8();
    return QStringLiteral("veltra-rescue-")
        + QString::fromLatin1(QCryptographicHash::hash(directory, QCryptographicHash::Sha256).toHex().left(16))
        + QStringLiteral(".json");
}

std::vector<ResponsesLogModel> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    try {
        return JsonRecords::parseList<ResponsesLogModel>(file.readAll().toStdString());
    } catch (const std::exception &error) {
        printToConsole("Cannot read the rescued answers in " + path.toStdString() + ": " + textFormOf(error));
    }
    return {};
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The answers are the student's: for this account only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(contents) != contents.size())
        return false;
    return file.commit();
}

} // namespace

QStringList RescueFile::places()
{
    const QString name = fileName();
    QStringList places;
    for (const QString &directory :
         {DatabaseHelper::databaseDirectoryLocation(), QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
          QDir::homePath(), QDir::tempPath()}) {
        if (directory.isEmpty())
            continue;
        const QString path = QDir(directory).absoluteFilePath(name);
        if (!places.contains(path))
            places << path;
    }
    return places;
}

std::vector<ResponsesLogModel> RescueFile::read()
{
    std::map<AnswerKey, ResponsesLogModel> answers;
    QStringList files;
    for (const QString &path : places()) {
        if (QFile::exists(path))
            files << path;
    }
    // The newest copy wins.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).lastModified() < QFileInfo(b).lastModified();
    });
    for (const QString &path : files) {
        for (ResponsesLogModel &answer : readFile(path))
            answers[keyOf(answer)] = std::move(answer);
    }
    std::vector<ResponsesLogModel> list;
    for (auto &[key, answer] : answers)
        list.push_back(std::move(answer));
    return list;
}

bool RescueFile::write(const std::vector<ResponsesLogModel> &answers)
{
    std::map<AnswerKey, ResponsesLogModel> merged;
    for (ResponsesLogModel &answer : read())
        merged[keyOf(answer)] = std::move(answer);
    for (const ResponsesLogModel &answer : answers)
        merged[keyOf(answer)] = answer;
    nlohmann::ordered_json body = nlohmann::ordered_json::array();
    for (const auto &[key, answer] : merged)
        body.push_back(answer.toJson());
    const QByteArray contents = QByteArray::fromStdString(body.dump());

    const QStringList candidates = places();
    for (const QString &path : candidates) {
        const bool existed = QFile::exists(path);
        if (!writeFile(path, contents))
            continue;
        // One copy: the others are older.
        for (const QString &other : candidates) {
            if (other != path)
                QFile::remove(other);
        }
        // Rewritten at the typing pace while a fault lasts: said as it is made.
        if (!existed)
            printToConsole("Answers kept in " + path.toStdString() + " until the database takes them");
        return true;
    }
    printToConsole("Cannot keep the answers in any rescue file: " + candidates.join(u", ").toStdString());
    return false;
}

QCoro::Task<int> RescueFile::mergeIntoLog()
{
    const std::vector<ResponsesLogModel> answers = read();
    if (answers.empty())
        co_return 0;
    std::map<std::int64_t, std::vector<ResponsesLogModel>> byUser;
    for (const ResponsesLogModel &answer : answers)
        byUser[answer.userId.value_or(0)].push_back(answer);
    try {
        for (const auto &[userId, userAnswers] : byUser)
            co_await ResponsesLogDao::instance().insertResponses(userAnswers, userId);
    } catch (const std::exception &error) {
        printToConsole("The rescued answers stay in their file for now: " + textFormOf(error));
        co_return 0;
    }
    for (const QString &path : places())
        QFile::remove(path);
    printToConsole("Merged " + std::to_string(answers.size()) + " rescued answers into the database");
    co_return static_cast<int>(answers.size());
}
