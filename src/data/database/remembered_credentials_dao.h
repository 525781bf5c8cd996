#pragma once

#include <QCoro/QCoroTask>

#include <map>
#include <optional>
#include <string>
#include <vector>

class SqliteDatabase;

// Data access for table remembered_credentials, the remembered sign-in. The
// table keeps the user name; the password lives in the secure store under that
// name, and rows written here leave the password column NULL. One sign-in is
// remembered at a time: saving replaces what was remembered.
class RememberedCredentialsDao final {
public:
    static RememberedCredentialsDao &instance();

    static void createTable(SqliteDatabase &database);

    // Remembers this sign-in in place of any other. When the secure store
    // cannot take the password, nothing is remembered. With the
    // rememberSignIn setting off, forgets instead. Failures are printed.
    QCoro::Task<> saveCredentials(std::string username, std::string password);

    // Forgets every remembered sign-in: the rows and their secrets. Failures are printed.
    QCoro::Task<> clearCredentials();

    // The remembered sign-in as {"username", "password"}, or nothing. A password
    // an earlier version left in the password column is given, then moved into
    // the secure store and the column set NULL. With no password anywhere (or
    // the store unavailable) the password is empty. With the rememberSignIn
    // setting off, forgets and yields nothing. A failing database read is raised.
    QCoro::Task<std::optional<std::map<std::string, std::string>>> getCredentials();

private:
    RememberedCredentialsDao() = default;

    static QCoro::Task<std::vector<std::string>> rememberedUsernames();
    static QCoro::Task<> deleteSecretsOf(std::vector<std::string> usernames, std::string keep);
};
