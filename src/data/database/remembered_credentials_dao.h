#pragma once

class SqliteDatabase;

// Data access for table remembered_credentials, the remembered sign-in.
class RememberedCredentialsDao final {
public:
    static RememberedCredentialsDao &instance();

    static void createTable(SqliteDatabase &database);

private:
    RememberedCredentialsDao() = default;
};
