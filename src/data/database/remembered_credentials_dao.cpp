/*
 * Keeps one remembered sign-in split over two stores: the user name in a SQLite table, the
 * password in the secure store under that name. No single transaction covers both, so the order of
 * steps matters. Saving writes the new secret first, then replaces the rows, and deletes the
 * secrets of earlier names last. Reading goes from the row to its secret.
 */
#include "data/database/remembered_credentials_dao.h"

#include "data/database/database_helper.h"
#include "data/database/table_schema.h"
#include "platform/console.h"
#include "platform/errors/type_error.h"
#include "platform/secure_store.h"
#include "platform/settings.h"
#include "platform/sqlite/sqlite_database.h"

namespace {
constexpr std::string_view Table = "remembered_credentials";
} // namespace

RememberedCredentialsDao &RememberedCredentialsDao::instance()
{
    static RememberedCredentialsDao _instance;
    return _instance;
}

void RememberedCredentialsDao::createTable(SqliteDatabase &database)
{
    // SQLite assigns an INTEGER PRIMARY KEY itself when an insert leaves it out, as the one in
    // saveCredentials does.
    TableSchema{"remembered_credentials",
                {
                    {"id", "INTEGER PRIMARY KEY"},
                    {"username", "TEXT"},
                    {"password", "TEXT"},
                }}
        .create(database);
}

QCoro::Task<> RememberedCredentialsDao::saveCredentials(std::string username, std::string password)
{
    try {
        if (!Settings::rememberSignIn()) {
            co_await clearCredentials();
            co_return;
        }
        // Read before the rows are replaced: afterwards the table no longer tells which names had
        // a secret.
        const std::vector<std::string> earlier = co_await rememberedUsernames();
        const bool stored = co_await SecureStore::writeSecret(username, std::move(password));
        // The delete and the insert share one batch, so the old row goes together with the arrival
        // of the new one. The delete is added even when the secret was not stored; the table then
        // ends up empty.
        auto statements = DatabaseHelper::instance().run([stored, username](SqliteDatabase &database) {
            SqliteBatch batch;
            batch.add(batch.statement("DELETE FROM remembered_credentials"), {});
            if (stored)
                batch.add(batch.statement("INSERT INTO remembered_credentials (username, password) VALUES (?, NULL)"),
                          {username});
            database.commit(batch);
        });
        co_await statements;
        if (!stored)
            printToConsole("The sign-in is not remembered: the secure store is not available");
        // Named rather than a temporary: GCC 12 mishandles a temporary in a co_await's expression.
        const std::string kept = stored ? username : std::string();
        // With "a" remembered earlier and "b" saved now, the secret of "a" is deleted. Saving "a"
        // again skips it, since that would delete the secret written a moment ago.
        co_await deleteSecretsOf(earlier, kept);
    } catch (const std::exception &error) {
        printToConsole("Failed to save the remembered sign-in: " + textFormOf(error));
    }
}

// A failure ends here as a printed line, so getCredentials still yields nothing after calling this
// with the setting off.
QCoro::Task<> RememberedCredentialsDao::clearCredentials()
{
    try {
        const std::vector<std::string> earlier = co_await rememberedUsernames();
        auto statements = DatabaseHelper::instance().run(
            [](SqliteDatabase &database) { database.execute("DELETE FROM remembered_credentials"); });
        co_await statements;
        const std::string none;
        co_await deleteSecretsOf(earlier, none);
    } catch (const std::exception &error) {
        printToConsole("Failed to clear the remembered sign-in: " + textFormOf(error));
    }
}

QCoro::Task<std::optional<std::map<std::string, std::string>>> RememberedCredentialsDao::getCredentials()
{
    if (!Settings::rememberSignIn()) {
        co_await clearCredentials();
        co_return std::nullopt;
    }
    // One row is enough, because saveCredentials removes all rows in the batch that inserts its
    // own.
    auto statements = DatabaseHelper::instance().run(
        [](SqliteDatabase &database) { return database.query(Table, {.limit = 1}); });
    const std::vector<SqlRow> rows = co_await statements;
    if (rows.empty())
        co_return std::nullopt;
    const SqlRow &row = rows.front();
    const std::optional<std::string> username = row.text("username");
    if (!username)
        throw TypeError("the remembered username is not text");
    const std::int64_t id = row.integer("id").value_or(0);
    const std::optional<std::string> oldPassword = row.text("password");
    const std::string name = *username;

    SecureStore::ReadResult stored = co_await SecureStore::readSecret(name);
    std::string password;
    // A secret in the secure store wins; the column is looked at only when there is none.
    if (stored.secret) {
        password = *stored.secret;
    } else if (oldPassword) {
        // Set before the move is tried, so the caller gets the password even if the store does not
        // take it. The column then stays filled and the next call tries again.
        password = *oldPassword;
        // An earlier version kept the password here in the clear: move it
        // into the secure store, and empty the column only once it is there.
        if (stored.available && co_await SecureStore::writeSecret(name, password)) {
            auto emptying = DatabaseHelper::instance().run([id](SqliteDatabase &database) {
                database.update(Table, {"password"}, {std::monostate{}}, "id = ?", {id});
            });
            co_await emptying;
        }
    }
    co_return std::map<std::string, std::string>{{"username", name}, {"password", password}};
}

// DISTINCT gives each name once, so its secret is deleted once. Rows whose username does not read
// as text are left out.
QCoro::Task<std::vector<std::string>> RememberedCredentialsDao::rememberedUsernames()
{
    auto statements = DatabaseHelper::instance().run([](SqliteDatabase &database) {
        std::vector<std::string> found;
        for (const SqlRow &row : database.rawQuery("SELECT DISTINCT username FROM remembered_credentials")) {
            if (std::optional<std::string> name = row.text("username"))
                found.push_back(std::move(*name));
        }
        return found;
    });
    std::vector<std::string> usernames = co_await statements;
    co_return usernames;
}

// Both arguments are taken by value so that the coroutine frame owns them across every suspension;
// a reference could outlive the caller's object.
QCoro::Task<> RememberedCredentialsDao::deleteSecretsOf(std::vector<std::string> usernames, std::string keep)
{
    for (const std::string &name : usernames) {
        if (name != keep)
            co_await SecureStore::deleteSecret(name);
    }
}
