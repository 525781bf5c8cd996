#include "data/database/remembered_credentials_dao.h"

#include "data/database/table_schema.h"

RememberedCredentialsDao &RememberedCredentialsDao::instance()
{
    static RememberedCredentialsDao _instance;
    return _instance;
}

void RememberedCredentialsDao::createTable(SqliteDatabase &database)
{
    TableSchema{"remembered_credentials",
                {
                    {"id", "INTEGER PRIMARY KEY"},
                    {"username", "TEXT"},
                    {"password", "TEXT"},
                }}
        .create(database);
}
