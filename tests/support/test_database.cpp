/*
 * Points VELTRA_DATA_DIR at this object's own directory for its lifetime and gives tests direct
 * SQL access through onConnection(). The variable and the DatabaseHelper instance are shared by
 * the whole process, so two of these objects must not overlap: the first one destroyed unsets the
 * variable for both.
 */
#include "support/test_database.h"

#include "data/database/database_helper.h"

#include "support/test_helpers.h"

TestDatabase::TestDatabase()
{
    qputenv("VELTRA_DATA_DIR", m_directory.path().toUtf8());
    // Drops a connection left open from before the variable changed.
    DatabaseHelper::instance().closeDatabase();
}

TestDatabase::~TestDatabase()
{
    // Members are destroyed after this body, so the connection closes while m_directory still
    // exists.
    DatabaseHelper::instance().closeDatabase();
    qunsetenv("VELTRA_DATA_DIR");
}

std::string TestDatabase::path() const
{
    return m_directory.filePath(QStringLiteral("veltra.db")).toStdString();
}

void TestDatabase::execute(const std::string &sql, const std::vector<SqlValue> &arguments)
{
    onConnection([sql, arguments](SqliteDatabase &database) { database.execute(sql, arguments); });
}

int TestDatabase::userVersion()
{
    return onConnection([](SqliteDatabase &database) { return database.userVersion(); });
}

// Gives one line per row, in query order: 1, null and "a" become "1|NULL|a". Text is not escaped,
// so the string "NULL" looks just like a null.
std::vector<std::string> TestDatabase::rowsOf(const std::string &sql)
{
    std::vector<std::string> lines;
    const std::vector<SqlRow> rows = onConnection([sql](SqliteDatabase &database) { return database.rawQuery(sql); });
    for (const SqlRow &row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.values().size(); ++i) {
            if (i > 0)
                line += '|';
            std::visit(
                [&line](const auto &value) {
                    using T = std::decay_t<decltype(value)>;
                    // std::to_string takes neither std::monostate nor std::string, so both need
                    // their own compile-time branch.
                    if constexpr (std::is_same_v<T, std::monostate>)
                        line += "NULL";
                    else if constexpr (std::is_same_v<T, std::string>)
                        line += value;
                    else
                        line += std::to_string(value);
                },
                row.values()[i]);
        }
        lines.push_back(line);
    }
    return lines;
}
