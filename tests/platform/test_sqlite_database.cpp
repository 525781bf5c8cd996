/*
 * Checks SqliteDatabase and SqliteBatch against a real database file in a temporary directory:
 * bound values, query options, conflict policies, update counts, batches and error texts. Qt Test
 * runs init before each test slot and cleanup after it, so each test opens its own connection and
 * starts with an empty people table. The tests write through insert, update or commit and read the
 * result back with a query, so what is compared is what the table holds. Expected failures are
 * compared as text.
 */
#include "platform/errors/failure.h"
#include "platform/sqlite/sqlite_database.h"
#include "support/test_helpers.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

class TestSqliteDatabase final : public QObject {
    Q_OBJECT

private:
    // Declared before the database pointer, so it is destroyed after it: the connection is gone
    // before the directory and its file are removed.
    QTemporaryDir m_directory;
    std::unique_ptr<SqliteDatabase> m_database;

    // Usable only while every row has a text name: std::get throws on a NULL or a number. Ordering
    // by id makes the result comparable with a fixed list.
    std::vector<std::string> names()
    {
        std::vector<std::string> result;
        for (const SqlRow &row : m_database->query("people", {.orderBy = "id"}))
            result.push_back(std::get<std::string>(*row.value("name")));
        return result;
    }

    // The text form of the failure that work raises; empty when it raises none.
    static QString failureOf(const std::function<void()> &work)
    {
        // Only Failure becomes text; any other exception passes through and fails the test.
        try {
            work();
        } catch (const Failure &error) {
            return qs(error.textForm());
        }
        return {};
    }

private Q_SLOTS:
    void init()
    {
        m_database = SqliteDatabase::open(m_directory.filePath(QStringLiteral("test.db")).toStdString());
        // The directory lives as long as the test object, so the file still holds the previous
        // test's table. Without this drop, CREATE TABLE would fail from the second test on.
        m_database->execute("DROP TABLE IF EXISTS people");
        m_database->execute("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT, age INTEGER)");
    }

    void cleanup() { m_database.reset(); }

    void valuesAreBoundNeverPasted()
    {
        // Pasted between quotes, this text would close the value and the bracket and then run the
        // DROP. It is used both as an inserted value and as a where argument, so both ways in are
        // covered.
        const std::string hostile = "x'); DROP TABLE people; --";
        m_database->insert("people", {"id", "name"}, {std::int64_t{1}, hostile}, ConflictPolicy::Replace);
        const auto rows = m_database->query("people", {.where = "name = ?", .arguments = {hostile}});
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(qs(std::get<std::string>(*rows.front().value("name"))), qs(hostile));
    }

    void queryOptionsSelectOrderAndLimit()
    {
        // Inserted out of order, so the order of the result can only come from orderBy. The ages
        // are 30, 10 and 20: "age > 10" leaves ids 3 and 2, descending order puts 3 first, and the
        // limit keeps that one.
        for (std::int64_t id : {3, 1, 2})
            m_database->insert("people", {"id", "name", "age"}, {id, "p" + std::to_string(id), id * 10},
                               ConflictPolicy::Replace);
        const auto rows =
            m_database->query("people",
                              {.where = "age > ?", .arguments = {std::int64_t{10}}, .orderBy = "id DESC", .limit = 1});
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(std::get<std::int64_t>(*rows.front().value("id")), 3);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(rows.front().columns(), (std::vector<std::string>{"id", "name", "age"}));
    }

    void conflictPoliciesReplaceOrKeep()
    {
        m_database->insert("people", {"id", "name"}, {std::int64_t{1}, "first"}, ConflictPolicy::Replace);
        // The id is the primary key, so this insert collides with the row above; Ignore must keep
        // "first" without raising a failure.
        m_database->insert("people", {"id", "name"}, {std::int64_t{1}, "ignored"}, ConflictPolicy::Ignore);
        QCOMPARE(names(), std::vector<std::string>{"first"});
        m_database->insert("people", {"id", "name"}, {std::int64_t{1}, "replaced"}, ConflictPolicy::Replace);
        QCOMPARE(names(), std::vector<std::string>{"replaced"});
    }

    void updateCountsChangedRows()
    {
        m_database->insert("people", {"id", "age"}, {std::int64_t{1}, std::int64_t{5}}, ConflictPolicy::Replace);
        m_database->insert("people", {"id", "age"}, {std::int64_t{2}, std::int64_t{5}}, ConflictPolicy::Replace);
        QCOMPARE(m_database->update("people", {"name"}, {"five"}, "age = ?", {std::int64_t{5}}), 2);
        // A condition that matches no row is a count of 0, not a failure.
        QCOMPARE(m_database->update("people", {"name"}, {"none"}, "age = ?", {std::int64_t{6}}), 0);
    }

    void batchCommitsAllOrNothing()
    {
        SqliteBatch batch;
        batch.insert("people", {"id", "name"}, {std::int64_t{1}, "a"}, ConflictPolicy::Replace);
        // Depends on the insert before it: only if the statements run in the order added does the
        // name end as "b".
        batch.update("people", {"name"}, {"b"}, "id = ?", {std::int64_t{1}});
        m_database->commit(batch);
        QCOMPARE(names(), std::vector<std::string>{"b"});

        SqliteBatch failing;
        // The valid insert comes first, so row 2 would show up in the names below if the failing
        // statement did not undo it.
        failing.insert("people", {"id", "name"}, {std::int64_t{2}, "c"}, ConflictPolicy::Replace);
        failing.insert("nowhere", {"id"}, {std::int64_t{3}}, ConflictPolicy::Replace);
        QCOMPARE(failureOf([&] { m_database->commit(failing); }),
                 QStringLiteral("DatabaseException(no such table: nowhere)"));
        QCOMPARE(names(), std::vector<std::string>{"b"});

        // The connection takes a new transaction after the rollback.
        SqliteBatch next;
        next.insert("people", {"id", "name"}, {std::int64_t{2}, "c"}, ConflictPolicy::Replace);
        m_database->commit(next);
        QCOMPARE(names(), (std::vector<std::string>{"b", "c"}));
    }

    void batchWithMoreStatementsThanTheCacheHolds()
    {
        // Each row its own statement text, so the batch alone outgrows the
        // statement cache while its earlier statements are still in use.
        constexpr std::int64_t Rows = 300;
        SqliteBatch batch;
        for (std::int64_t id = 1; id <= Rows; ++id) {
            // The age is written into the text to make each statement differ: id 1 ends in "2)",
            // id 300 in "600)". Id and name are still bound.
            const auto statement = batch.statement("INSERT INTO people (id, name, age) VALUES (?, ?, "
                                                   + std::to_string(id * 2) + ")");
            batch.add(statement, {id, "p" + std::to_string(id)});
        }
        // Run twice: the second time every statement comes from the cache.
        for (int run = 0; run < 2; ++run) {
            // The batch uses plain INSERT, so the second run would collide with the ids of the
            // first if the rows stayed.
            m_database->execute("DELETE FROM people");
            m_database->commit(batch);
            // Counts only rows whose values belong together, such as id 7 with age 14 and name
            // "p7", so arguments bound to the wrong statement lower the count.
            const auto counted = m_database->rawQuery(
                "SELECT COUNT(*) FROM people WHERE age = 2 * id AND name = 'p' || id");
            QCOMPARE(std::get<std::int64_t>(counted.front().values().front()), Rows);
        }
    }

    void errorsCarrySqliteMessages()
    {
        QCOMPARE(failureOf([&] { m_database->rawQuery("SELECT nope FROM people"); }),
                 QStringLiteral("DatabaseException(no such column: nope)"));
        // SQLite itself would read an unbound parameter as NULL; here a missing argument must be a
        // failure.
        QCOMPARE(failureOf([&] { m_database->rawQuery("SELECT ?", {}); }),
                 QStringLiteral("DatabaseException(statement expects 1 arguments, got 0)"));
    }
};

QTEST_GUILESS_MAIN(TestSqliteDatabase)
#include "test_sqlite_database.moc"
