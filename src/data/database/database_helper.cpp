#include "data/database/database_helper.h"

#include "data/database/answer_receipt_dao.h"
#include "data/database/class_list_dao.h"
#include "data/database/class_list_students_dao.h"
#include "data/database/database_thread.h"
#include "data/database/exam_attempt_dao.h"
#include "data/database/exam_dao.h"
#include "data/database/exam_item_dao.h"
#include "data/database/remembered_credentials_dao.h"
#include "data/database/responses_log_dao.h"
#include "data/database/school_period_dao.h"
#include "data/database/school_time_dao.h"
#include "data/database/school_year_dao.h"
#include "data/database/student_credential_dao.h"
#include "data/database/student_dao.h"
#include "data/database/sync_validators_dao.h"
#include "data/database/user_dao.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/errors/database_error.h"
#include "platform/errors/failure.h"
#include "platform/private_files.h"
#include "platform/school_clock.h"
#include "platform/sqlite/sqlite_database.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <array>

namespace {

// Brings a file from the version before toVersion up to toVersion.
struct UpgradeStep {
    int toVersion;
    void (*run)(SqliteDatabase &database);
};

// Every upgrade step, oldest first. A file runs each step above its stored
// version, in order; files older than the oldest step run them all.
constexpr std::array UpgradeSteps{
    UpgradeStep{10,
                [](SqliteDatabase &database) {
                    ExamDao::addMinutesRemaining(database);
                    ExamDao::addReopenPassword(database);
                }},
};

} // namespace

const int DatabaseHelper::SchemaVersion = UpgradeSteps.back().toVersion;

DatabaseHelper &DatabaseHelper::instance()
{
    static DatabaseHelper _instance;
    return _instance;
}

DatabaseHelper::DatabaseHelper() = default;

DatabaseHelper::~DatabaseHelper()
{
    // A process that never closed it (a test) still ends its thread cleanly.
    closeDatabase();
}

QCoro::Task<> DatabaseHelper::open()
{
    return run([](SqliteDatabase &) {});
}

SqliteDatabase &DatabaseHelper::connection()
{
    if (!m_database) {
        m_database = _initDatabase();
        // Every rule that asks for the time reads its exams from this file,
        // so the school time it keeps is known before any reply runs.
        Opened opened;
        try {
            opened.schoolTime = SchoolTimeDao::read(*m_database);
        } catch (const Failure &error) {
            opened.failure = error.textForm();
        }
        m_opened = std::move(opened);
    }
    return *m_database;
}

void DatabaseHelper::post(std::function<void()> job, std::function<void()> reply)
{
    if (!m_thread)
        m_thread = std::make_unique<DatabaseThread>();
    auto opened = std::make_shared<std::optional<Opened>>();
    m_thread->post(
        [this, job = std::move(job), opened] {
            job();
            *opened = std::exchange(m_opened, std::nullopt);
        },
        [opened, reply = std::move(reply)] {
            if (*opened)
                restoreSchoolTime(**opened);
            reply();
        });
}

void DatabaseHelper::openExclusiveWrite()
{
    m_exclusive = true;
}

void DatabaseHelper::closeExclusiveWrite()
{
    if (!m_exclusive)
        return;
    m_exclusive = false;
    // Each waiter is a run() that goes no further than posting its work and
    // waiting for it: resumed here, in the order they came, their work runs
    // in the order it was issued.
    for (const std::coroutine_handle<> waiter : std::exchange(m_exclusiveWaiters, {}))
        waiter.resume();
}

void DatabaseHelper::postExclusive(std::function<void(SqliteDatabase &)> work,
                                   std::function<void(std::exception_ptr)> reply)
{
    if (m_closing) {
        reply(std::make_exception_ptr(DatabaseError("the database is closing")));
        return;
    }
    auto failure = std::make_shared<std::exception_ptr>();
    post(
        [this, failure, work = std::move(work)] {
            try {
                work(connection());
            } catch (...) {
                *failure = std::current_exception();
            }
        },
        [failure, reply = std::move(reply)] { reply(*failure); });
}

std::string DatabaseHelper::databaseDirectory()
{
    const QString directory = databaseDirectoryLocation();
    PrivateFiles::makeDirectory(directory);
    return directory.toStdString();
}

QString DatabaseHelper::databaseDirectoryLocation()
{
    const QString directory = qEnvironmentVariable("VELTRA_DATA_DIR");
    return directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : directory;
}

std::string DatabaseHelper::databasePath()
{
    return QDir(QString::fromStdString(databaseDirectory())).filePath(QStringLiteral("veltra.db")).toStdString();
}

void DatabaseHelper::closeDatabase()
{
    if (!m_thread || m_closing || m_finishing)
        return;
    m_finishing = true;
    // Its transaction goes with the connection; what waited for it runs now.
    closeExclusiveWrite();
    // A reply may issue the next write of its work (a save, then the taken
    // mark): each round runs what the last one issued, up to a bound.
    for (int round = 0; round < 100 && m_thread->finishPosted(); ++round) {
    }
    m_closing = true;
    m_thread->post([this] { m_database.reset(); }, [] {});
    // Taken out first: a reply run while it stops may ask for the thread.
    std::unique_ptr<DatabaseThread> thread = std::move(m_thread);
    thread.reset();
    m_closing = false;
    m_finishing = false;
}

std::unique_ptr<SqliteDatabase> DatabaseHelper::_initDatabase()
{
    const std::string path = databasePath();
    try {
        return openAndPrepare(path);
    } catch (const DatabaseError &error) {
        // Any other failure (permissions, a lock held elsewhere) is not ours to repair.
        if (!SqliteDatabase::isNotADatabase(error))
            throw;
    }
    // Left in place, such a file would fail every start. It may still hold
    // answers not yet sent, so it is kept beside the fresh one.
    moveAside(path);
    return openAndPrepare(path);
}

std::unique_ptr<SqliteDatabase> DatabaseHelper::openAndPrepare(const std::string &path)
{
    // The answers are the student's: the file and its journals are for this
    // account only. SQLite gives a new journal the database file's mode.
    const QString file = QString::fromStdString(path);
    PrivateFiles::makeFile(file);
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        PrivateFiles::narrowFile(file + QLatin1String(suffix));
    std::unique_ptr<SqliteDatabase> database = SqliteDatabase::open(path);
    // On failure the transaction is rolled back and the connection closed as
    // the unique_ptr goes out of scope.
    try {
        database->inExclusiveTransaction([&database] {
            const int storedVersion = database->userVersion();
            if (storedVersion == 0)
                createTables(*database);
            else if (storedVersion < SchemaVersion)
                upgradeTables(*database, storedVersion);
            if (storedVersion != SchemaVersion)
                database->setUserVersion(SchemaVersion);
        });
        createTablesBesideSchema(*database);
    } catch (const DatabaseError &error) {
        throw error.naming(path);
    }
    createIndexes(*database);
    return database;
}

void DatabaseHelper::moveAside(const std::string &path)
{
    const QString file = QString::fromStdString(path);
    const QString stamp = Clock::deviceNow().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = file + QStringLiteral(".damaged-") + stamp;
    for (int attempt = 2; QFile::exists(aside); ++attempt)
        aside = file + QStringLiteral(".damaged-") + stamp + u'-' + QString::number(attempt);
    if (!QFile::rename(file, aside))
        throw DatabaseError("file is not a database and could not be moved aside; keep it, it may hold answers "
                            "not yet sent ("
                            + path + ")");
    printToConsole(path + " is not a database: moved it to " + aside.toStdString()
                   + " (keep it: it may hold answers not yet sent) and started a fresh database");
}

void DatabaseHelper::createTables(SqliteDatabase &database)
{
    UserDao::createTable(database);
    StudentDao::createTable(database);
    ClassListDao::createTable(database);
    ClassListStudentsDao::createTable(database);
    ExamDao::createTable(database);
    ExamItemDao::createTable(database);
    ResponsesLogDao::createTable(database);
    SchoolPeriodDao::createTable(database);
    SchoolYearDao::createTable(database);
    StudentCredentialDao::createTable(database);
    RememberedCredentialsDao::createTable(database);
}

void DatabaseHelper::createTablesBesideSchema(SqliteDatabase &database)
{
    // Tables of this app beside the schema's eleven, which other clients of
    // the file know nothing of. Each is made when missing, at every open: a
    // file from before one of them gains it here, and no read or write has
    // to ask whether it is there.
    // A file that has them all is read once here, as before they were made
    // at the open: no other process's write waits longer for it.
    const auto present = database.rawQuery(
        "SELECT COUNT(*) AS tables FROM sqlite_master WHERE type = 'table' AND name IN ('answer_receipts', "
        "'school_time', 'sync_validators', 'exam_attempts')");
    if (!present.empty() && present.front().integer("tables") == 4)
        return;
    // All or nothing.
    database.inExclusiveTransaction([&database] {
        AnswerReceiptDao::createTable(database);
        SchoolTimeDao::createTable(database);
        SyncValidatorsDao::createTable(database);
        // Last: it takes along the exams' state of a file from before it, for
        // the students with answers in the log or a receipt.
        ExamAttemptDao::createTable(database);
    });
}

void DatabaseHelper::upgradeTables(SqliteDatabase &database, int oldVersion)
{
    for (const UpgradeStep &step : UpgradeSteps) {
        if (step.toVersion > oldVersion)
            step.run(database);
    }
}

void DatabaseHelper::createIndexes(SqliteDatabase &database)
{
    // Lookup indexes for the reads that run once per exam item. IF NOT EXISTS
    // keeps them harmless for files made by other clients; a file without the
    // tables simply goes without them.
    static constexpr const char *Statements[] = {
        "CREATE INDEX IF NOT EXISTS responses_log_exam_item_user_index"
        " ON responses_log (exam_id, exam_item_id, user_id)",
        "CREATE INDEX IF NOT EXISTS exam_items_exam_index ON exam_items (exam_id)",
    };
    for (const char *statement : Statements) {
        try {
            database.execute(statement);
        } catch (const Failure &error) {
            printToConsole(error.textForm());
        }
    }
}

void DatabaseHelper::restoreSchoolTime(const Opened &opened)
{
    if (!opened.failure.empty()) {
        printToConsole(opened.failure);
        return;
    }
    Clock::schoolClock().restore(opened.schoolTime);
}
