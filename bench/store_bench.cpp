// Figures for the local store: the sync's bulk insert against its floor, and
// the exam screens' reads and writes over a large school's database.

#include "school_data_generator.h"
#include "sync_floor.h"

#include "data/database/class_list_dao.h"
#include "data/database/class_list_students_dao.h"
#include "data/database/database_helper.h"
#include "data/database/exam_dao.h"
#include "data/database/exam_item_dao.h"
#include "data/database/responses_log_dao.h"
#include "data/database/school_period_dao.h"
#include "data/database/school_year_dao.h"
#include "data/database/student_credential_dao.h"
#include "data/database/student_dao.h"
#include "data/database/user_dao.h"
#include "data/models/json_records.h"
#include "platform/errors/nested_failure.h"
#include "platform/sqlite/sqlite_database.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace {

using Bodies = std::map<std::string, std::string>;
using Sizes = SchoolDataGenerator::Sizes;

// The measured student: user 1 is student 1, enrolled in class 1, which has
// 20 exams of 50 items each in the large school.
constexpr std::int64_t MeasuredUser = 1;
constexpr std::int64_t MeasuredClass = 1;
// The user has answered exams 1-5 completely and half of exam 6; the save
// benchmark writes all 50 answers of exam 6 (25 updates, 25 new rows).
constexpr std::int64_t FullyAnsweredExams = 5;
constexpr std::int64_t SavedExam = 6;

const SchoolDataGenerator &largeGenerator()
{
    static const SchoolDataGenerator generator(Sizes::large());
    return generator;
}

const Bodies &largeSchool()
{
    static const Bodies bodies = largeGenerator().generate();
    return bodies;
}

std::int64_t rowCount(const Sizes &s)
{
    return std::int64_t{s.users} + s.students + s.enrolments + s.classes + s.exams + s.examItems + s.periods + s.years
           + s.credentials;
}

std::int64_t byteCount(const Bodies &bodies)
{
    std::int64_t bytes = 0;
    for (const auto &[table, body] : bodies)
        bytes += static_cast<std::int64_t>(body.size());
    return bytes;
}

// QCoro 0.8's waitFor never returns when the awaited task throws (the
// exception stays in its helper coroutine and the loop is never quit), so
// tasks run through this guard, which hands the exception back to the caller.
QCoro::Task<> guarded(QCoro::Task<> task, std::exception_ptr &failure)
{
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
}

template <typename T>
QCoro::Task<std::optional<T>> guarded(QCoro::Task<T> task, std::exception_ptr &failure)
{
    std::optional<T> result;
    try {
        T value = co_await std::move(task);
        result.emplace(std::move(value));
    } catch (...) {
        failure = std::current_exception();
    }
    co_return result;
}

// Runs a task to completion in an event loop; rethrows what it raised.
template <typename T>
T runTask(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(guarded(std::move(task), failure));
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> result = QCoro::waitFor(guarded(std::move(task), failure));
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*result);
    }
}

// Points the app at a data directory; the next database() opens veltra.db there.
void useDataDirectory(const QString &directory)
{
    DatabaseHelper::instance().closeDatabase();
    qputenv("VELTRA_DATA_DIR", QFile::encodeName(directory));
}

QString databaseFileIn(const QString &directory)
{
    return QDir(directory).filePath(QStringLiteral("veltra.db"));
}

void openAppDatabase()
{
    runTask(DatabaseHelper::instance().open());
}

// The app's sync of the nine tables: each body read into records, then
// written by its data-access object, table after table.
QCoro::Task<> syncThroughApp(const Bodies &bodies)
{
    using JsonRecords::parseList;
    co_await UserDao::instance().insertUsers(parseList<UserModel>(bodies.at("users")));
    co_await StudentDao::instance().insertStudents(parseList<StudentModel>(bodies.at("students")));
    co_await ClassListStudentsDao::instance().insertClassListStudents(
        parseList<ClassListStudentModel>(bodies.at("class_list_students")));
    co_await ClassListDao::instance().insertClassList(parseList<ClassListModel>(bodies.at("class_list")));
    co_await ExamDao::instance().insertExams(parseList<ExamModel>(bodies.at("exams")));
    co_await ExamItemDao::instance().insertExamItems(parseList<ExamItemModel>(bodies.at("exam_items")));
    co_await SchoolPeriodDao::instance().insertSchoolPeriods(parseList<SchoolPeriodModel>(bodies.at("school_periods")));
    co_await SchoolYearDao::instance().insertSchoolYears(parseList<SchoolYearModel>(bodies.at("school_years")));
    co_await StudentCredentialDao::instance().insertStudentCredentials(
        parseList<StudentCredentialModel>(bodies.at("student_credentials")));
}

// A plain connection for fixture work outside the app's code.
class RawConnection final {
public:
    explicit RawConnection(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr)
            != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
    }
    ~RawConnection() { sqlite3_close(m_handle); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    sqlite3 *handle() const { return m_handle; }

    void execute(const char *sql)
    {
        if (sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_handle));
    }

    std::int64_t count(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(m_handle, sql, -1, &statement, nullptr);
        const std::int64_t result = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3 *m_handle = nullptr;
};

// Adds an answers log of `answers` rows: the measured user's answers to
// exams 1-5 and half of exam 6 of class 1, classmates' answers to class 1's
// exams, and the rest spread over the other exams and users.
void addAnswersLog(const QString &path, int answers)
{
    const SchoolDataGenerator &school = largeGenerator();
    const Sizes &sizes = school.sizes();
    RawConnection connection(path);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(connection.handle(),
                       "INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses)"
                       " VALUES (?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    static constexpr const char *Texts[] = {"A",
                                            "B",
                                            "C",
                                            "D",
                                            "True",
                                            "False",
                                            "It increases steadily",
                                            "Photosynthesis turns light into chemical energy."};
    std::mt19937_64 random(42);
    const auto addRow = [&](std::int64_t user, std::int64_t classId, std::int64_t exam, std::int64_t item) {
        sqlite3_bind_int64(insert, 1, user);
        sqlite3_bind_int64(insert, 2, classId);
        sqlite3_bind_int64(insert, 3, exam);
        sqlite3_bind_int64(insert, 4, item);
        sqlite3_bind_text(insert, 5, Texts[random() % std::size(Texts)], -1, SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(connection.handle()));
        sqlite3_reset(insert);
    };

    connection.execute("BEGIN");
    int written = 0;
    for (std::int64_t exam = 1; exam <= SavedExam; ++exam) {
        const auto [firstItem, itemCount] = school.itemsOfExam(exam);
        const std::int64_t answered = exam <= FullyAnsweredExams ? itemCount : itemCount / 2;
        for (std::int64_t item = firstItem; item < firstItem + answered; ++item, ++written)
            addRow(MeasuredUser, MeasuredClass, exam, item);
    }
    for (; written < answers; ++written) {
        // One row in five belongs to class 1's exams, the rest to any exam.
        const bool classOne = random() % 5 == 0;
        const std::int64_t exam = classOne ? 1 + static_cast<std::int64_t>(random() % sizes.firstClassExams)
                                           : 1 + static_cast<std::int64_t>(random() % sizes.exams);
        const auto [firstItem, itemCount] = school.itemsOfExam(exam);
        const std::int64_t item = firstItem + static_cast<std::int64_t>(random() % itemCount);
        const std::int64_t user = 2 + static_cast<std::int64_t>(random() % (sizes.users - 1));
        addRow(user, school.classOfExam(exam), exam, item);
    }
    connection.execute("COMMIT");
    sqlite3_finalize(insert);
}

// A directory holding the fixture files for the whole run.
QTemporaryDir &fixtureDirectory()
{
    static QTemporaryDir directory;
    return directory;
}

// veltra.db of the large school, synced once through the app.
QString schoolTemplate()
{
    static const QString path = [] {
        const QString directory = fixtureDirectory().filePath(QStringLiteral("school"));
        QDir().mkpath(directory);
        useDataDirectory(directory);
        openAppDatabase();
        runTask(syncThroughApp(largeSchool()));
        DatabaseHelper::instance().closeDatabase();
        return databaseFileIn(directory);
    }();
    return path;
}

// The large school plus an answers log of `answers` rows, made once per size.
QString answersTemplate(int answers)
{
    static std::map<int, QString> paths;
    if (const auto found = paths.find(answers); found != paths.end())
        return found->second;
    const QString directory = fixtureDirectory().filePath(QStringLiteral("answers_%1").arg(answers));
    QDir().mkpath(directory);
    const QString path = databaseFileIn(directory);
    if (!QFile::copy(schoolTemplate(), path))
        throw std::runtime_error("cannot copy the school template");
    addAnswersLog(path, answers);
    paths.emplace(answers, path);
    return path;
}

// Copies a template into a fresh working directory and opens it as the app's database.
void openCopyOf(const QString &templatePath, const QTemporaryDir &work)
{
    useDataDirectory(work.path());
    const QString target = databaseFileIn(work.path());
    QFile::remove(target);
    QFile::remove(target + QStringLiteral("-journal"));
    if (!QFile::copy(templatePath, target))
        throw std::runtime_error("cannot copy " + templatePath.toStdString());
    openAppDatabase();
}

// The first sync of a process also grows the JSON parser's buffers and the
// heap; one untimed run per process keeps that out of the figures.
void warmUpOnce(bool &done, const std::function<void()> &sync)
{
    if (done)
        return;
    done = true;
    QTemporaryDir work;
    useDataDirectory(work.path());
    openAppDatabase();
    sync();
    DatabaseHelper::instance().closeDatabase();
}

void BM_SyncInsertApp(benchmark::State &state)
{
    const Bodies &bodies = largeSchool();
    try {
        static bool warm = false;
        warmUpOnce(warm, [&bodies] { runTask(syncThroughApp(bodies)); });
        std::unique_ptr<QTemporaryDir> work;
        for (auto _ : state) {
            // A fresh file with the schema; the previous one is closed and removed untimed.
            state.PauseTiming();
            DatabaseHelper::instance().closeDatabase();
            work = std::make_unique<QTemporaryDir>();
            useDataDirectory(work->path());
            openAppDatabase();
            // 0: a rollback journal (delete), 1: WAL; both with synchronous=FULL.
            runTask(DatabaseHelper::instance().run([&](SqliteDatabase &database) {
                database.rawQuery(state.range(0) == 1 ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE");
                database.execute("PRAGMA synchronous = FULL");
            }));
            state.ResumeTiming();

            runTask(syncThroughApp(bodies));
        }
        DatabaseHelper::instance().closeDatabase();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return;
    }
    state.SetItemsProcessed(state.iterations() * rowCount(Sizes::large()));
    state.SetBytesProcessed(state.iterations() * byteCount(bodies));
}

void BM_SyncInsertFloor(benchmark::State &state)
{
    const Bodies &bodies = largeSchool();
    static simdjson::dom::parser parser;
    try {
        static bool warm = false;
        warmUpOnce(warm, [&bodies] {
            DatabaseHelper::instance().closeDatabase();
            RawConnection connection(QString::fromStdString(DatabaseHelper::databasePath()));
            SyncFloor::insertAll(connection.handle(), parser, bodies);
        });
        std::unique_ptr<QTemporaryDir> work;
        std::unique_ptr<RawConnection> connection;
        for (auto _ : state) {
            state.PauseTiming();
            connection.reset();
            work = std::make_unique<QTemporaryDir>();
            useDataDirectory(work->path());
            openAppDatabase(); // the same schema and indexes as the app's file
            DatabaseHelper::instance().closeDatabase();
            connection = std::make_unique<RawConnection>(databaseFileIn(work->path()));
            state.ResumeTiming();

            SyncFloor::insertAll(connection->handle(), parser, bodies);
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return;
    }
    state.SetItemsProcessed(state.iterations() * rowCount(Sizes::large()));
    state.SetBytesProcessed(state.iterations() * byteCount(bodies));
}

void BM_ExamListRead(benchmark::State &state)
{
    QTemporaryDir work;
    try {
        openCopyOf(answersTemplate(static_cast<int>(state.range(0))), work);
        // One read outside the timing warms SQLite's cache and checks the fixture.
        const auto read = runTask(ExamDao::instance().getExams(MeasuredClass, MeasuredUser));
        if (!read.value)
            throw std::runtime_error("reading the exam list failed: " + textFormOf(read.failure));
        const std::vector<ExamModel> &exams = *read.value;
        if (exams.size() != 20 || !exams.front().examItems || exams.front().examItems->size() != 50)
            throw std::runtime_error("the measured class does not hold 20 exams of 50 items");
        for (auto _ : state) {
            auto result = runTask(ExamDao::instance().getExams(MeasuredClass, MeasuredUser));
            benchmark::DoNotOptimize(result);
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
    DatabaseHelper::instance().closeDatabase();
}

std::vector<ResponsesLogModel> answersToSave()
{
    // As the exam screen builds them: one record per item of the exam.
    std::vector<ResponsesLogModel> records;
    const auto [firstItem, itemCount] = largeGenerator().itemsOfExam(SavedExam);
    for (std::int64_t item = firstItem; item < firstItem + itemCount; ++item) {
        ResponsesLogModel record;
        record.userId = MeasuredUser;
        record.classlistId = MeasuredClass;
        record.examId = SavedExam;
        record.examItemId = item;
        record.responses = item % 2 ? "B" : "It decreases then rises";
        records.push_back(std::move(record));
    }
    return records;
}

void BM_SaveAnswers(benchmark::State &state)
{
    const std::vector<ResponsesLogModel> records = answersToSave();
    QTemporaryDir work;
    try {
        const QString templatePath = answersTemplate(static_cast<int>(state.range(0)));
        for (auto _ : state) {
            state.PauseTiming();
            openCopyOf(templatePath, work);
            // The exam screen has just read the exam with the user's answers.
            runTask(ExamDao::instance().getExamWithResponses(SavedExam, MeasuredUser));
            state.ResumeTiming();

            runTask(ResponsesLogDao::instance().insertResponses(records, MeasuredUser));
        }
        RawConnection check(databaseFileIn(work.path()));
        const std::string sql = "SELECT count(*) FROM responses_log WHERE user_id = " + std::to_string(MeasuredUser)
                                + " AND exam_id = " + std::to_string(SavedExam);
        if (check.count(sql.c_str()) != static_cast<std::int64_t>(records.size()))
            throw std::runtime_error("the saved exam does not hold one answer per item");
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
    DatabaseHelper::instance().closeDatabase();
}

} // namespace

BENCHMARK(BM_SyncInsertApp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SyncInsertFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExamListRead)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_SaveAnswers)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv); // QCoro's waits run Qt event loops
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DatabaseHelper::instance().closeDatabase();
    return 0;
}
