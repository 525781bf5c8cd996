#pragma once

#include "platform/errors/database_error.h"
#include "platform/school_clock.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class DatabaseThread;
class SqliteDatabase;

// Owns the local database file veltra.db and the one read-write connection to
// it, which lives on the database thread: opened there on first use and held
// for the life of the process. Every statement on it runs through run(), one
// at a time in the order issued, so that a commit waiting for a slow disk
// never holds the window.
class DatabaseHelper final {
public:
    // The version of the newest upgrade step.
    static const int SchemaVersion;

    // The one process-wide helper; taking it does not touch the file.
    static DatabaseHelper &instance();

    // Runs work(SqliteDatabase &) on the database thread once everything
    // issued before it has run, and yields its value (or raises what it
    // raised) on the calling thread, from its event loop. The connection is
    // opened (created or upgraded) first when it is not open: when that fails,
    // work does not run and the task raises the access layer's error, naming
    // the file; the next call tries again. A file that is not a database at
    // all is moved aside (never deleted: it may hold answers not yet sent)
    // and a fresh one is made.
    // work must take nothing from the calling thread but values, and what its
    // caller holds unchanged across the await (the records being written);
    // it must yield values: no row cursor, statement or connection.
    template <typename Work>
    QCoro::Task<std::invoke_result_t<Work &, SqliteDatabase &>> run(Work work);

    // Opens the connection when it is not open; fails as run() does.
    QCoro::Task<> open();

    // A transaction that spans several jobs (a table written as its list
    // arrives) holds everyone else off while it is open: work from run()
    // waits, unposted, until closeExclusiveWrite(), so that nothing else runs
    // inside that transaction or is rolled back with it. Its own jobs go
    // through runExclusive() and postExclusive(). Close it once its last job
    // (the commit or the rollback) is posted; jobs run in the order posted,
    // so what waited runs after that one. Nothing may await run() while it
    // is open.
    void openExclusiveWrite();
    void closeExclusiveWrite();
    bool isExclusiveWriteOpen() const { return m_exclusive; }

    // run() for the open exclusive write's own work.
    template <typename Work>
    QCoro::Task<std::invoke_result_t<Work &, SqliteDatabase &>> runExclusive(Work work);

    // Posts work without waiting for it; reply then runs here, from the event
    // loop, with what work raised (or none). The connection is opened first
    // as by run(); when that fails, work does not run and reply gets the error.
    void postExclusive(std::function<void(SqliteDatabase &)> work, std::function<void(std::exception_ptr)> reply);

    // The database directory: VELTRA_DATA_DIR when set, else the platform's
    // app-data directory. Created when missing.
    static std::string databaseDirectory();
    static std::string databasePath();
    // Where the database directory lies, without creating it (for checks
    // that must change nothing).
    static QString databaseDirectoryLocation();

    // Runs every statement issued, and those their replies issue in turn
    // (the replies run at once, here), then closes the connection and stops
    // the database thread, waiting for them. The next run() opens the file again,
    // on a new thread. Shut-down calls it before the application object
    // goes; tests and tools that swap files do too.
    void closeDatabase();

private:
    DatabaseHelper();
    ~DatabaseHelper();

    // On the database thread: the connection, opened when missing.
    SqliteDatabase &connection();
    void post(std::function<void()> job, std::function<void()> reply);

    static std::unique_ptr<SqliteDatabase> _initDatabase();
    static std::unique_ptr<SqliteDatabase> openAndPrepare(const std::string &path);
    static void moveAside(const std::string &path);
    static void createTables(SqliteDatabase &database);
    static void upgradeTables(SqliteDatabase &database, int oldVersion);
    static void createTablesBesideSchema(SqliteDatabase &database);
    static void createIndexes(SqliteDatabase &database);

    // What opening read for the GUI thread: the school time the file keeps,
    // or why it could not be read.
    struct Opened {
        SchoolClock::Saved schoolTime;
        std::string failure;
    };
    static void restoreSchoolTime(const Opened &opened);

    // Suspends the caller until the job has run and its reply has come.
    struct Handoff {
        DatabaseHelper &helper;
        std::function<void()> job;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter)
        {
            helper.post(std::move(job), [waiter] { waiter.resume(); });
        }
        void await_resume() const noexcept {}
    };

    template <typename Work>
    QCoro::Task<std::invoke_result_t<Work &, SqliteDatabase &>> runNow(Work work);
    // run() once the open exclusive write has closed.
    template <typename Work>
    QCoro::Task<std::invoke_result_t<Work &, SqliteDatabase &>> runAfterExclusive(Work work);

    // Suspends a run() while an exclusive write is open.
    struct ExclusiveWait {
        DatabaseHelper &helper;
        bool await_ready() const noexcept { return !helper.m_exclusive; }
        void await_suspend(std::coroutine_handle<> waiter) { helper.m_exclusiveWaiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    // GUI thread only.
    std::unique_ptr<DatabaseThread> m_thread;
    bool m_exclusive = false;
    std::vector<std::coroutine_handle<>> m_exclusiveWaiters;
    bool m_closing = false;
    bool m_finishing = false;
    // Database thread only.
    std::unique_ptr<SqliteDatabase> m_database;
    std::optional<Opened> m_opened;
};

template <typename Work>
QCoro::Task<std::invoke_result_t<Work &, SqliteDatabase &>> DatabaseHelper::run(Work work)
{
    if (!m_exclusive)
        return runNow(std::move(work));
    return runAfterExclusive(std::move(work));
}

template <typename Work>
QCoro::Task<std::invoke_result_t<Work &, SqliteDatabase &>> DatabaseHelper::runAfterExclusive(Work work)
{
    while (m_exclusive)
        co_await ExclusiveWait{*this};
    co_return co_await runNow(std::move(work));
}

template <typename Work>
QCoro::Task<std::invoke_result_t<Work &, SqliteDatabase &>> DatabaseHelper::runExclusive(Work work)
{
    return runNow(std::move(work));
}

template <typename Work>
QCoro::Task<std::invoke_result_t<Work &, SqliteDatabase &>> DatabaseHelper::runNow(Work work)
{
    using Result = std::invoke_result_t<Work &, SqliteDatabase &>;
    if (m_closing)
        throw DatabaseError("the database is closing");
    // Written on the database thread, read here once the reply has come.
    struct Outcome {
        std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> value;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    Handoff handoff{*this, [this, outcome, work = std::move(work)]() mutable {
                        try {
                            if constexpr (std::is_void_v<Result>) {
                                work(connection());
                                outcome->value = true;
                            } else {
                                outcome->value.emplace(work(connection()));
                            }
                        } catch (...) {
                            outcome->error = std::current_exception();
                        }
                    }};
    co_await handoff;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*outcome->value);
}
