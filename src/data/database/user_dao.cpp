/*
 * Brings the users table in line with the server's list: rows are written with the same id
 * replaced, then rows the list lacks are removed. Removal has two forms: one pages through the
 * table inside a transaction the caller already holds, the other gathers the deletions into one
 * batch and commits them through DatabaseHelper. Both keep a row only when its id is a whole
 * number found in the listed set.
 */
#include "data/database/user_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/distinct_ids.h"
#include "data/database/table_schema.h"
#include "platform/errors/nested_failure.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace {
constexpr std::string_view Table = "users";
}

UserDao &UserDao::instance()
{
    static UserDao _instance;
    return _instance;
}

void UserDao::createTable(SqliteDatabase &database)
{
    TableSchema::of<UserModel>(Table).create(database);
}

StreamedWriteRules UserDao::streamedRules()
{
    return replacingRules<UserModel>(Table);
}

QCoro::Task<std::size_t> UserDao::insertUsers(const std::vector<UserModel> &records)
{
    return insertAllRaisingCause(Table, records, ConflictPolicy::Replace);
}

void UserDao::removeUsersNotIn(SqliteDatabase &database, const DistinctIds &listed)
{
    // Page by page: a district's users, read at once, would be tens of megabytes of rows.
    constexpr std::int64_t PageRows = 4096;
    std::int64_t after = std::numeric_limits<std::int64_t>::min();
    for (;;) {
        // Resuming after the last rowid read, rather than at an offset, keeps the place while rows
        // of earlier pages disappear.
        const std::vector<SqlRow> page =
            database.rawQuery("SELECT rowid, id FROM users WHERE rowid > ? ORDER BY rowid LIMIT ?", {after, PageRows});
        for (const SqlRow &row : page) {
            const SqlValue &id = row.values()[1];
            // An id that is not a whole number can never be listed: it goes too.
            const auto *number = std::get_if<std::int64_t>(&id);
            if (!number || !listed.contains(*number))
                database.execute("DELETE FROM users WHERE rowid = ?", {row.values()[0]});
        }
        // A short page is the last. Exactly 4096 users take two queries, the second empty; past
        // this check the page surely has a last row to read.
        if (static_cast<std::int64_t>(page.size()) < PageRows)
            return;
        after = std::get<std::int64_t>(page.back().values()[0]);
    }
}

QCoro::Task<> UserDao::removeUsersNotIn(const std::vector<UserModel> &records, std::vector<std::int64_t> alsoListed)
{
    // Merges both lists into one set, which is moved into the job below so that the job owns what
    // it looks up.
    std::unordered_set<std::int64_t> listed(alsoListed.begin(), alsoListed.end());
    listed.reserve(records.size() + alsoListed.size());
    for (const UserModel &user : records)
        listed.insert(user.id);
    try {
        auto statements = DatabaseHelper::instance().run([listed = std::move(listed)](SqliteDatabase &database) {
            SqliteBatch batch;
            const auto remove = batch.statement("DELETE FROM users WHERE id = ?");
            for (const SqlRow &row : database.rawQuery("SELECT id FROM users")) {
                const SqlValue &id = row.values().front();
                // An id that is not a whole number can never be listed: it goes too.
                const auto *number = std::get_if<std::int64_t>(&id);
                if (!number || !listed.contains(*number))
                    batch.add(remove, {id});
            }
            // When every stored user is listed, nothing is committed.
            if (!batch.isEmpty())
                database.commit(batch);
        });
        co_await statements;
    } catch (const std::exception &error) {
        throwWithCause(error);
    }
}
