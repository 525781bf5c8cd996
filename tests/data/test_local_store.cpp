/*
 * Tests the local store table by table: what a sync writes, what it must leave alone, what reads
 * return and how failures are worded. Most tests feed JSON through the same parse and insert path
 * a sync uses, by way of a map from table name to insert, then compare raw rows. Others read
 * through the repositories, to check filtering, shuffling and attached answers. Failures are
 * provoked by dropping or reshaping tables, and both the text and the nested cause are checked.
 * Each test builds its own TestDatabase first, as the data-access objects are shared instances
 * that take no database argument.
 */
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
#include "data/database/sync_validators_dao.h"
#include "data/database/user_dao.h"
#include "data/models/json_records.h"
#include "data/repositories/class_list_student_repository.h"
#include "data/repositories/exam_repository.h"
#include "platform/errors/database_error.h"
#include "platform/errors/nested_failure.h"
#include "support/answer_records.h"
#include "support/test_database.h"
#include "support/test_helpers.h"

#include <QFile>
#include <QTest>

#include <functional>
#include <map>

namespace {

using Rows = std::vector<std::string>;

// Each table's sync insert, fed with JSON text as the server sends it.
const std::map<QString, std::function<QCoro::Task<>(const std::string &)>> &syncInserts()
{
    // Built once, on the first call. The lambdas are coroutines that take the JSON by reference,
    // so the text must outlive the task: callers wait for it within the same statement. They
    // capture nothing, which spares them a closure that could die before the coroutine ends.
    static const std::map<QString, std::function<QCoro::Task<>(const std::string &)>> inserts{
        {"users",
         [](const std::string &json) -> QCoro::Task<> {
             co_await UserDao::instance().insertUsers(JsonRecords::parseList<UserModel>(json));
         }},
        {"students",
         [](const std::string &json) -> QCoro::Task<> {
             co_await StudentDao::instance().insertStudents(JsonRecords::parseList<StudentModel>(json));
         }},
        {"class_list_students",
         [](const std::string &json) -> QCoro::Task<> {
             co_await ClassListStudentsDao::instance().insertClassListStudents(
                 JsonRecords::parseList<ClassListStudentModel>(json));
         }},
        {"class_list",
         [](const std::string &json) -> QCoro::Task<> {
             co_await ClassListDao::instance().insertClassList(JsonRecords::parseList<ClassListModel>(json));
         }},
        {"exams",
         [](const std::string &json) -> QCoro::Task<> {
             co_await ExamDao::instance().insertExams(JsonRecords::parseList<ExamModel>(json));
         }},
        {"exam_items",
         [](const std::string &json) -> QCoro::Task<> {
             co_await ExamItemDao::instance().insertExamItems(JsonRecords::parseList<ExamItemModel>(json));
         }},
        {"school_periods",
         [](const std::string &json) -> QCoro::Task<> {
             co_await SchoolPeriodDao::instance().insertSchoolPeriods(JsonRecords::parseList<SchoolPeriodModel>(json));
         }},
        {"school_years",
         [](const std::string &json) -> QCoro::Task<> {
             co_await SchoolYearDao::instance().insertSchoolYears(JsonRecords::parseList<SchoolYearModel>(json));
         }},
        {"student_credentials",
         [](const std::string &json) -> QCoro::Task<> {
             co_await StudentCredentialDao::instance().insertStudentCredentials(
                 JsonRecords::parseList<StudentCredentialModel>(json));
         }},
    };
    return inserts;
}

// Runs one insert to its end. at() throws for a name that is not in the map, so a misspelt table
// fails the test instead of silently doing nothing.
void sync(const QString &table, const std::string &json)
{
    waitForTask(syncInserts().at(table)(json));
}

// A small school: one class with two exams (one deleted), items and enrolments.
void syncSmallSchool()
{
    // Ben comes with few fields, so optional columns are also exercised as missing.
    sync("users", R"([{"id":1,"username":"ana","password":"$2y$10$hash","is_active":1},{"id":2,"username":"ben"}])");
    sync("students", R"([{"id":10,"user_id":1,"first_name":"Ana"},{"id":20,"user_id":2,"first_name":"Ben"}])");
    // Class 5 is listed before class 3 on purpose for the read test, which expects them ordered by
    // class. The third enrolment is deleted.
    sync("class_list_students", R"([{"id":100,"class_list_id":5,"student_id":10},
                                   {"id":101,"class_list_id":3,"student_id":10},
                                   {"id":102,"class_list_id":6,"student_id":10,"deleted_at":"2026-01-01T00:00:00"}])");
    sync("class_list", R"([{"id":5,"name":"Biology","code":"BIO"},{"id":3,"name":"Chemistry"},
                          {"id":6,"name":"Dropped","deleted_at":"2026-01-01T00:00:00"}])");
    // Exam 9 is not deleted itself but belongs to the deleted class 6, which separates the two
    // kinds of deletion.
    sync("exams", R"([{"id":7,"classlist_id":5,"term":"Midterm","end_date_time":"2026-12-15T10:00:00"},
                     {"id":8,"classlist_id":5,"term":"Withdrawn","deleted_at":"2026-01-01T00:00:00"},
                     {"id":9,"classlist_id":6,"term":"In a deleted class"}])");
    // Item 70 carries a response, which the store must drop; item 72 is deleted.
    sync("exam_items", R"([{"id":70,"exam_id":7,"description":"Q1","points":2,"response":"from the server"},
                          {"id":71,"exam_id":7,"description":"Q2"},
                          {"id":72,"exam_id":7,"description":"Gone","deleted_at":"2026-01-01T00:00:00"},
                          {"id":90,"exam_id":9,"description":"Q"}])");
    sync("school_periods", R"([{"id":1,"code":"S1","name":"First semester","is_active":1}])");
    sync("school_years", R"([{"id":1,"code":"2026","name":"2026-2027","is_active":1}])");
    sync("student_credentials", R"([{"id":1,"student_id":10,"school_year_id":1,"is_active":1}])");
}

// Each name must also be a key of syncInserts, as the validator test looks its insert up there. A
// table left out here is missing from the snapshot as well.
const QStringList AllTables{"users",      "students",       "class_list_students", "class_list",         "exams",
                            "exam_items", "school_periods", "school_years",        "student_credentials"};

// Takes all columns of all synced tables, deleted rows included. The table prefix keeps equal rows
// of different tables apart, and ordering by id makes two snapshots comparable.
Rows snapshot(TestDatabase &database)
{
    Rows all;
    for (const QString &table : AllTables) {
        for (const std::string &row : database.rowsOf("SELECT * FROM " + table.toStdString() + " ORDER BY id"))
            all.push_back(table.toStdString() + ":" + row);
    }
    return all;
}

// Keeps the order in which the exam holds its items, which the shuffle test relies on. The exam
// must carry items: the optional is dereferenced unchecked.
QStringList itemIdsOf(const ExamModel &exam)
{
    QStringList ids;
    for (const ExamItemModel &item : *exam.examItems)
        ids << QString::number(item.id);
    return ids;
}

} // namespace

class TestLocalStore final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A table's validators land with its rows, in the same transaction, or
    // not at all: a batch that fails takes them with it.
    void validatorsLandWithTheirTablesRows_data()
    {
        QTest::addColumn<QString>("table");
        for (const QString &table : AllTables)
            QTest::newRow(qPrintable(table)) << table;
    }

    void validatorsLandWithTheirTablesRows()
    {
        QFETCH(QString, table);
        TestDatabase database;
        const std::string name = table.toStdString();
        // The quotes and the W/ are part of the ETag text and have to come back exactly as sent.
        const ListValidators sent{"W/\"5f3a-1c\"", "Sat, 02 Jan 2027 08:00:00 GMT"};

        // This only sets the pair aside for the table's next rows; nothing can be read until those
        // rows land.
        waitForTask(SyncValidatorsDao::writeWithNextRows(name, sent));
        // Rows of another table take nothing with them.
        sync(table == u"users" ? "students" : "users", R"([{"id":1,"user_id":1}])");
        // Still empty, although another table's write has gone through in between.
        QCOMPARE(waitForTask(SyncValidatorsDao::read(name)).etag, std::string());
        sync(table, R"([{"id":1,"user_id":1}])");
        const ListValidators kept = waitForTask(SyncValidatorsDao::read(name));
        QCOMPARE(kept.etag, sent.etag);
        QCOMPARE(kept.lastModified, sent.lastModified);

        // A batch that fails (its second id is not a number) rolls them back
        // with its rows, and takes them: they never land with later rows.
        waitForTask(SyncValidatorsDao::writeWithNextRows(name, {"\"new\"", ""}));
        // The first row, id 2, is valid and the second binds a text to the id, so the failure
        // comes after a row was already written. That makes the rollback visible.
        QVERIFY_THROWS_EXCEPTION(std::exception, database.onConnection([name](SqliteDatabase &connection) {
            return connection.insertRows(name, {"id"}, ConflictPolicy::Replace, 2,
                                         [](std::size_t row, SqliteStatement &statement) {
                                             if (row == 0)
                                                 statement.bindInteger(1, 2);
                                             else
                                                 statement.bindText(1, "x");
                                         });
        }));
        // Only the row with id 1 from before is left; id 2 went with the rollback.
        QCOMPARE(database.rowsOf("SELECT COUNT(*) FROM " + name), Rows{"1"});
        QCOMPARE(waitForTask(SyncValidatorsDao::read(name)).etag, sent.etag);
        // These rows land with nothing set aside, so the stored pair stays as it was. If the
        // failed batch had left its "new" tag behind, it would be stored here.
        sync(table, R"([{"id":1,"user_id":1}])");
        QCOMPARE(waitForTask(SyncValidatorsDao::read(name)).etag, sent.etag);

        // Rows without validators drop the old ones; forgetting drops them too.
        waitForTask(SyncValidatorsDao::writeWithNextRows(name, {}));
        sync(table, R"([{"id":1,"user_id":1}])");
        QVERIFY(waitForTask(SyncValidatorsDao::read(name)).isEmpty());
        waitForTask(SyncValidatorsDao::writeWithNextRows(name, sent));
        sync(table, R"([{"id":1,"user_id":1}])");
        // Works at once, without waiting for rows of the table.
        waitForTask(SyncValidatorsDao::forget(name));
        QVERIFY(waitForTask(SyncValidatorsDao::read(name)).isEmpty());
    }

    // Syncing the same lists twice must neither add rows nor alter a column, which the comparison
    // of all columns proves.
    void repeatedSyncChangesNothing()
    {
        TestDatabase database;
        syncSmallSchool();
        const Rows first = snapshot(database);
        // 2 users, 2 students, 3 enrolments, 3 classes, 3 exams, 4 items and one each of periods,
        // years and credentials make 20. The count also rules out comparing two empty snapshots.
        QCOMPARE(first.size(), std::size_t(20));
        syncSmallSchool();
        QCOMPARE(snapshot(database), first);
    }

    // Exams are missing from this table because they follow another rule, keeping some local
    // columns; they have a test of their own below.
    void changedRowsTakeTheServersValues_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");

        QTest::newRow("users") << "users"
                               << R"([{"id":1,"username":"a"}])"
                               << R"([{"id":1,"username":"b"}])"
                               << "username"
                               << "b";
        QTest::newRow("students") << "students"
                                  << R"([{"id":1,"user_id":1,"last_name":"a"}])"
                                  << R"([{"id":1,"user_id":1,"last_name":"b"}])"
                                  << "last_name"
                                  << "b";
        QTest::newRow("classes") << "class_list"
                                 << R"([{"id":1,"name":"a"}])"
                                 << R"([{"id":1,"name":"b"}])"
                                 << "name"
                                 << "b";
        // The ids are compared as text, since rowsOf gives back strings.
        QTest::newRow("enrolments") << "class_list_students"
                                    << R"([{"id":1,"class_list_id":1}])"
                                    << R"([{"id":1,"class_list_id":2}])"
                                    << "class_list_id"
                                    << "2";
        QTest::newRow("items") << "exam_items"
                               << R"([{"id":1,"description":"a"}])"
                               << R"([{"id":1,"description":"b"}])"
                               << "description"
                               << "b";
        QTest::newRow("periods") << "school_periods"
                                 << R"([{"id":1,"name":"a"}])"
                                 << R"([{"id":1,"name":"b"}])"
                                 << "name"
                                 << "b";
        QTest::newRow("years") << "school_years"
                               << R"([{"id":1,"name":"a"}])"
                               << R"([{"id":1,"name":"b"}])"
                               << "name"
                               << "b";
        QTest::newRow("credentials") << "student_credentials"
                                     << R"([{"id":1,"course_id":1}])"
                                     << R"([{"id":1,"course_id":2}])"
                                     << "course_id"
                                     << "2";
    }

    void changedRowsTakeTheServersValues()
    {
        QFETCH(QString, table);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        TestDatabase database;
        sync(table, before.toStdString());
        sync(table, after.toStdString());
        // There is no WHERE clause, so a second row would fail the comparison too: the change has
        // to replace the row, not add one.
        QCOMPARE(database.rowsOf("SELECT " + column.toStdString() + " FROM " + table.toStdString()),
                 Rows{stored.toStdString()});
    }

    void storedExamTakesTheSchoolsColumnsAndKeepsThisComputers()
    {
        TestDatabase database;
        sync("exams", R"([{"id":7,"classlist_id":5,"term":"Midterm","end_date_time":"2026-12-15T10:00:00"}])");
        // As a file of an older version holds them.
        database.execute(
            "UPDATE exams SET exam_status_id = 1, transmission_status_id = 0, minutes_used = 12 WHERE id = 7");

        // The server's values disagree with each local one: null against 1, 1 against 0, and 0
        // against 12. Neither a null nor a real number may overwrite them.
        sync("exams", R"([{"id":7,"classlist_id":5,"term":"Renamed","end_date_time":"2026-12-20T10:00:00",
                          "exam_status_id":null,"transmission_status_id":1,"minutes_used":0,
                          "deleted_at":"2026-12-01T00:00:00"},
                         {"id":8,"classlist_id":5,"term":"New","exam_status_id":3}])");

        // Exam 7 takes the term, end and deletion but keeps 1, 0 and 12. Exam 8 is new and does
        // store the server's status 3, so the protection applies to rows that already exist.
        QCOMPARE(database.rowsOf("SELECT id, term, exam_status_id, transmission_status_id, minutes_used, "
                                 "end_date_time, deleted_at FROM exams ORDER BY id"),
                 (Rows{"7|Renamed|1|0|12|2026-12-20T10:00:00|2026-12-01T00:00:00", "8|New|3|NULL|NULL|NULL|NULL"}));
    }

    void examsWithoutUsableIdShareIdZero()
    {
        TestDatabase database;
        // One record has no id and the other an id that is no number; both become 0.
        sync("exams", R"([{"term":"First"},{"id":"x","term":"Second"}])");
        // The second record neither adds a row nor overwrites the first one.
        QCOMPARE(database.rowsOf("SELECT id, term FROM exams"), Rows{"0|First"});
    }

    void examItemsNeverStoreTheResponse()
    {
        TestDatabase database;
        sync("exam_items", R"([{"id":70,"exam_id":7,"response":"from the server"}])");
        QCOMPARE(database.rowsOf("SELECT id, response FROM exam_items"), Rows{"70|NULL"});
    }

    void failedBatchWritesNothing()
    {
        TestDatabase database;
        // The trigger lets ids 1 and 2 pass and aborts at 3, so the batch fails after two good
        // rows.
        database.execute("CREATE TRIGGER reject BEFORE INSERT ON users WHEN NEW.id = 3 "
                         "BEGIN SELECT RAISE(ABORT, 'rejected'); END");
        const QString error = raisedTextOf(
            UserDao::instance().insertUsers(JsonRecords::parseList<UserModel>(R"([{"id":1},{"id":2},{"id":3}])")));
        QCOMPARE(error, QStringLiteral("Exception: DatabaseException(rejected)"));
        // Zero rows shows that the batch is one transaction; written one by one, users 1 and 2
        // would have stayed.
        QCOMPARE(database.rowsOf("SELECT COUNT(*) FROM users"), Rows{"0"});
    }

    // The wording depends on the table and on where the failure happens, so each combination is
    // spelled out. These texts are exact: changing a prefix in a data-access object means changing
    // the row here.
    void insertFailuresCarryTheirCause_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("connectionFails");
        QTest::addColumn<QString>("expected");

        // {file} stands for the database file the connection was opened on.
        const QString noConnection = QStringLiteral("DatabaseException(unable to open database file ({file}))");
        const QString own = QStringLiteral("Exception: ");
        // These six word both kinds of failure the same way, with a plain "Exception: " in front.
        for (const char *table :
             {"users", "exams", "exam_items", "school_periods", "school_years", "student_credentials"}) {
            QTest::addRow("%s, no connection", table) << table << true << own + noConnection;
            QTest::addRow("%s, write fails", table)
                << table << false << own + "DatabaseException(no such table: " + table + ")";
        }
        // Students and classes add their own words to a failed write, while a failed connection
        // passes through without any prefix.
        QTest::newRow("students, no connection") << "students" << true << noConnection;
        QTest::newRow("students, write fails")
            << "students" << false
            << "Exception: Failed to insert Students: DatabaseException(no such table: students)";
        QTest::newRow("classes, no connection") << "class_list" << true << noConnection;
        QTest::newRow("classes, write fails")
            << "class_list" << false
            << "Exception: Failed to insert Class List: DatabaseException(no such table: class_list)";
        // Enrolments add nothing in either case; the store's text arrives as it is.
        QTest::newRow("enrolments, no connection") << "class_list_students" << true << noConnection;
        QTest::newRow("enrolments, write fails")
            << "class_list_students" << false << "DatabaseException(no such table: class_list_students)";
    }

    void insertFailuresCarryTheirCause()
    {
        QFETCH(QString, table);
        QFETCH(bool, connectionFails);
        QFETCH(QString, expected);

        TestDatabase database;
        if (connectionFails) {
            // A data directory that cannot exist: its parent is a plain file.
            QFile blocker(database.directory() + QStringLiteral("/blocker"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            // No directory can be created below a plain file, so opening the database at this path
            // has to fail.
            qputenv("VELTRA_DATA_DIR", (blocker.fileName() + QStringLiteral("/data")).toUtf8());
        } else {
            // The connection still works here, so the failure comes from the statement itself.
            database.execute("DROP TABLE " + table.toStdString());
        }
        const QString error = raisedTextOf(syncInserts().at(table)(R"([{"id":1,"user_id":1}])"));
        // The path is asked for only now, after the variable was changed, so it names the file
        // whose opening failed. Rows without {file} pass through unchanged.
        QCOMPARE(error, QString(expected).replace(QStringLiteral("{file}"), qs(DatabaseHelper::databasePath())));
    }

    void readsSkipDeletedRows()
    {
        TestDatabase database;
        syncSmallSchool();

        // Class 5 has exams 7 and 8; the deleted 8 is left out.
        const auto exams = waitForTask(ExamRepository().getExams(5, 1));
        QCOMPARE(exams.size(), std::size_t(1));
        const ExamModel &exam = exams.front();
        QCOMPARE(qs(exam.term), QStringLiteral("Midterm"));
        QCOMPARE(qs(exam.classList->name), QStringLiteral("Biology"));
        QStringList items = itemIdsOf(exam);
        // Reads shuffle the items, so they are sorted before comparing. Item 72 is missing because
        // it is deleted.
        items.sort();
        QCOMPARE(items, (QStringList{"70", "71"}));
        for (const ExamItemModel &item : *exam.examItems)
            QVERIFY(!item.response); // never stored, so never read back

        // A deleted class reads as an empty one; its exam is still listed.
        const auto inDeletedClass = waitForTask(ExamRepository().getExams(6, 1));
        // The exam survives its class: listing filters by the exam's own deletion, and just the
        // attached class is blanked.
        QCOMPARE(inDeletedClass.size(), std::size_t(1));
        QCOMPARE(qs(inDeletedClass.front().classList->toJson().dump()), qs(ClassListModel().toJson().dump()));

        const auto enrolments = waitForTask(ClassListStudentRepository::instance().getStudentClassList(10));
        // Student 10 has three enrolments, one of them deleted.
        QCOMPARE(enrolments.size(), std::size_t(2));
        QCOMPARE(*enrolments[0].classListId, 3); // ordered by class
        QCOMPARE(qs(enrolments[0].classList->name), QStringLiteral("Chemistry"));
        QCOMPARE(qs(enrolments[1].classList->name), QStringLiteral("Biology"));

        // A deleted exam is reported just like one that never existed, with the repository's words
        // in front.
        QCOMPARE(raisedTextOf(ExamRepository().getExamWithResponses(8, 1)),
                 QStringLiteral("Exception: Failed to get exam with responses: Exception: No exam with id 8"));
    }

    // Under each layer's words the cause stays what it was: the store's own
    // error, with SQLite's result code, nested in them.
    void failuresKeepTheStoresErrorUnderTheirText()
    {
        TestDatabase database;
        syncSmallSchool();
        database.execute("DROP TABLE responses_log");
        // A table of the right name with only an id makes statements fail on a missing column, not
        // on a missing table.
        database.execute("CREATE TABLE responses_log (id INTEGER PRIMARY KEY)");
        // Takes the task by value so that it can be moved into the wait. If nothing is raised, or
        // no DatabaseError is nested in what is, the result is empty and the QVERIFY after the
        // call fails.
        const auto causeRaisedBy = [](auto task) -> std::optional<DatabaseError> {
            try {
                waitForTask(std::move(task));
            } catch (const std::exception &error) {
                return causeOf<DatabaseError>(error);
            }
            return std::nullopt;
        };
        constexpr int SqliteError = 1; // SQLITE_ERROR

        // A repository's read, worded over the data-access object's.
        std::optional<DatabaseError> cause = causeRaisedBy(ExamRepository().getExams(5, 1));
        QVERIFY(cause);
        // The read and the write name different missing columns, since each text comes from its
        // own statement; both carry the same result code.
        QCOMPARE(cause->message(), std::string("no such column: classlist_id"));
        QCOMPARE(cause->code(), SqliteError);
        // A data-access object's write.
        cause = causeRaisedBy(ResponsesLogDao::instance().insertResponses({answer(70, "x")}, 1));
        QVERIFY(cause);
        QCOMPARE(cause->message(), std::string("no such column: exam_id"));
        QCOMPARE(cause->code(), SqliteError);
    }

    void readsFailWithTheirPrefixAndCause()
    {
        TestDatabase database;
        syncSmallSchool();
        // An answers log without its columns makes every item's answer lookup fail.
        database.execute("DROP TABLE responses_log");
        database.execute("CREATE TABLE responses_log (id INTEGER PRIMARY KEY)");
        // Read from the left, the text names the repository's step, then the layer below, then the
        // store's own error.
        QCOMPARE(raisedTextOf(ExamRepository().getExams(5, 1)),
                 QStringLiteral("Exception: Failed to get exams: Exception: DatabaseException(no such column: "
                                "classlist_id)"));

        database.execute("DROP TABLE class_list_students");
        QCOMPARE(raisedTextOf(ClassListStudentRepository::instance().getStudentClassList(10)),
                 QStringLiteral("Exception: Failed to get class list students: DatabaseException(no such table: "
                                "class_list_students)"));

        // An exam with items but no class cannot attach its answers.
        database.execute("UPDATE exams SET classlist_id = NULL WHERE id = 7");
        // The answers log is still broken at this point, yet the missing class is what gets
        // reported, so that check comes before the lookup.
        QCOMPARE(raisedTextOf(ExamRepository().getExamWithResponses(7, 1)),
                 QStringLiteral("Exception: Failed to get exam with responses: Null check operator used on a null "
                                "value: classlist_id of exam 7"));
    }

    void everyReadShufflesItemsAndAttachesAnswers()
    {
        TestDatabase database;
        std::string items = "[";
        // Twenty items make a chance match negligible: if all orders are equally likely, two reads
        // agree once in about 2.4 x 10^18 runs. With three items it would be once in six.
        for (int id = 1; id <= 20; ++id)
            items += std::string(id > 1 ? "," : "") + R"({"id":)" + std::to_string(id) + R"(,"exam_id":7})";
        sync("exam_items", items + "]");
        sync("exams", R"([{"id":7,"classlist_id":5}])");
        // User 1 answers items 4 and 9.
        waitForTask(ResponsesLogDao::instance().insertResponses({answer(4, "four"), answer(9, "nine")}, 1));
        // User 2 answers item 5, which must not turn up in user 1's read.
        waitForTask(ResponsesLogDao::instance().insertResponses({answer(5, "someone else's", 2)}, 2));

        const ExamModel first = waitForTask(ExamRepository().getExamWithResponses(7, 1));
        const ExamModel second = waitForTask(ExamRepository().getExamWithResponses(7, 1));
        QStringList firstOrder = itemIdsOf(first);
        QStringList secondOrder = itemIdsOf(second);
        // Compared before sorting; afterwards the two lists have to be equal.
        QVERIFY2(firstOrder != secondOrder, "two reads drew the same order of 20 items");
        // Ids sort as text here, "10" before "2", which does no harm as both lists are sorted the
        // same way.
        firstOrder.sort();
        secondOrder.sort();
        QCOMPARE(firstOrder, secondOrder);

        // Each item gets a log entry, answered or not, with user, class, exam and item filled in.
        // For an unanswered one just the response is absent.
        for (const ExamItemModel &item : *second.examItems) {
            const ResponsesLogModel &log = *item.responseLog;
            QCOMPARE(*log.userId, 1);
            QCOMPARE(*log.classlistId, 5);
            QCOMPARE(*log.examId, 7);
            QCOMPARE(*log.examItemId, item.id);
            QVERIFY(!log.permitNumber);
            const QString expected = item.id == 4 ? "four" : item.id == 9 ? "nine" : "<absent>";
            QCOMPARE(qs(log.responses), expected);
        }
        // The three saved answers are still all there is: the entries attached to the unanswered
        // items exist in memory alone.
        QCOMPARE(database.rowsOf("SELECT COUNT(*) FROM responses_log"), Rows{"3"}); // reads wrote nothing
    }

    void savingAnswersUpdatesOrAdds()
    {
        TestDatabase database;
        auto &log = ResponsesLogDao::instance();
        // An unanswered item is saved too, as a row with a NULL response, which the next save then
        // has to find and update.
        waitForTask(log.insertResponses({answer(70, "first"), answer(71, std::nullopt)}, 1));
        // The same exam and item for another user: this must become a row of its own.
        waitForTask(log.insertResponses({answer(70, "other user", 2)}, 2));
        ResponsesLogModel moved = answer(70, "second");
        moved.classlistId = 6; // the class takes no part in the match and is rewritten
        waitForTask(log.insertResponses({moved, answer(71, "now answered")}, 1));

        // Ordering by id shows that the updates kept their rows: user 1's two come first, with the
        // new class 6 and the new texts, and user 2's stays third. Three rows remain after five
        // saved answers.
        QCOMPARE(database.rowsOf("SELECT user_id, classlist_id, exam_id, exam_item_id, permit_number, responses "
                                 "FROM responses_log ORDER BY id"),
                 (Rows{"1|6|7|70|NULL|second", "1|5|7|71|NULL|now answered", "2|5|7|70|NULL|other user"}));

        database.execute("DROP TABLE responses_log");
        QCOMPARE(raisedTextOf(log.insertResponses({answer(70, "x")}, 1)),
                 QStringLiteral("Exception: DatabaseException(no such table: responses_log)"));
    }

    void statusUpdatesReportWhetherTheExamIsStored()
    {
        TestDatabase database;
        sync("exams", R"([{"id":7,"classlist_id":5}])");
        ExamRepository exams;
        // Exam 99 is not stored, so both updates report false, and the single row found later
        // shows that they left no attempt behind.
        QVERIFY(!waitForTask(exams.updateExamStatus(99, 1)));
        QVERIFY(!waitForTask(exams.updateTransmissionStatus(99, 1, TransmissionStatus::submitted)));
        QVERIFY(waitForTask(exams.updateExamStatus(7, 1)));
        QVERIFY(waitForTask(exams.updateTransmissionStatus(7, 1, TransmissionStatus::submitted)));
        // The two updates share one attempt: exam 7, user 1, status 1, transmission 1.
        QCOMPARE(database.rowsOf("SELECT exam_id, user_id, exam_status_id, transmission_status_id FROM exam_attempts"),
                 Rows{"7|1|1|1"});
        // The exams row keeps NULL in both columns, as the state now belongs to the attempt.
        QCOMPARE(database.rowsOf("SELECT exam_status_id, transmission_status_id FROM exams"), Rows{"NULL|NULL"});

        database.execute("DROP TABLE exams");
        // A failing store also gives false here and raises nothing, even though an attempt for
        // exam 7 exists.
        QVERIFY(!waitForTask(exams.updateExamStatus(7, 1)));
    }

    void missingClassReadsAsEmpty()
    {
        TestDatabase database;
        const ClassListModel missing = waitForTask(ClassListDao::instance().getClass(42));
        // Comparing the dumped text fixes the order of the keys as well as the nulls, so
        // reordering the fields in toJson would fail here.
        QCOMPARE(qs(missing.toJson().dump()),
                 QStringLiteral(R"({"id":null,"name":null,"code":null,"school_year_id":null,"school_period_id":null,)"
                                R"("teacher_employee_id":null,"created_by":null,"created_at":null,"updated_by":null,)"
                                R"("updated_at":null,"deleted_by":null,"deleted_at":null})"));
    }
};

QTEST_GUILESS_MAIN(TestLocalStore)
#include "test_local_store.moc"
