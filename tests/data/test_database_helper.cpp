#include "data/database/answer_receipt_dao.h"
#include "data/database/database_helper.h"
#include "data/database/school_time_dao.h"
#include "data/database/sync_validators_dao.h"
#include "data/models/class_list_model.h"
#include "data/models/class_list_student_model.h"
#include "data/models/exam_item_model.h"
#include "data/models/exam_model.h"
#include "data/models/responses_log_model.h"
#include "data/models/school_period_model.h"
#include "data/models/school_year_model.h"
#include "data/models/student_credential_model.h"
#include "data/models/student_model.h"
#include "data/models/user_model.h"
#include "platform/clock.h"
#include "platform/errors/failure.h"
#include "platform/sqlite/sqlite_database.h"
#include "support/console_capture.h"
#include "support/fake_clock.h"
#include "support/test_database.h"
#include "support/test_helpers.h"

#include <QDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Starts with a comma so that it can be appended straight to a column list that has no trailing
// separator.
const QString Audit = QStringLiteral(
    ", created_by INTEGER, created_at TEXT, updated_by INTEGER, updated_at TEXT, deleted_by INTEGER, deleted_at TEXT");

// "name TYPE, name TYPE, ..." of a table, from PRAGMA table_info.
QString columnsOf(TestDatabase &database, const QString &table)
{
    // A table that does not exist yields no rows and so an empty string, which fails a comparison
    // instead of raising an error.
    QStringList columns;
    for (const std::string &row : database.rowsOf("PRAGMA table_info(" + table.toStdString() + ")")) {
        const QStringList fields = qs(row).split(u'|'); // cid|name|type|notnull|default|pk
        // A row "0|id|INTEGER|0|NULL|1" becomes "id INTEGER".
        columns << fields[1] + u' ' + fields[2];
    }
    return columns.join(QStringLiteral(", "));
}

// The size is passed explicitly because a string_view need not end in a null character.
QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "name TYPE" of each field of record R, in the table's column order.
template <typename R>
QStringList recordColumns()
{
    const auto &description = R::recordDescription();
    QStringList columns;
    // columnOrder holds indexes into fields, so the fields may be described in a different order
    // from the table's. Walking it gives the table's order, which the comparison of whole lists in
    // recordsDescribeTheirTables() depends on.
    for (const std::size_t index : description.columnOrder) {
        const auto &field = description.fields[index];
        columns << qs(field.key()) + (field.isText() ? QStringLiteral(" TEXT") : QStringLiteral(" INTEGER"));
    }
    return columns;
}

// The columns the record's inserts write, sorted.
template <typename R>
QStringList insertColumns()
{
    QStringList columns;
    for (const std::string_view column : R::recordDescription().writtenColumns)
        columns << qs(column);
    // The expected names are sorted in the same way, so the comparison covers which columns are
    // written and not the order of writing.
    columns.sort();
    return columns;
}

// The marker text tells a file that cannot be opened from one that is there but empty.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Qt Test runs each test slot once per row added by the slot of the same name ending in _data, and
// once if there is none.
class TestDatabaseHelper final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after a failed test as well. A failed check returns from its test at once, so resetting
    // the clock here keeps a fixed time from leaking into the next test.
    void cleanup() { FakeClock::useRealTime(); }

    void newFileGetsEveryTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");

        QTest::newRow("users") << "users"
                               << "id INTEGER, user_code TEXT, username TEXT, password TEXT, email_address TEXT, "
                                  "is_active INTEGER"
                                      + Audit;
        QTest::newRow("students") << "students"
                                  << "id INTEGER, user_id INTEGER, prefix TEXT, suffix TEXT, first_name TEXT, "
                                     "middle_name TEXT, last_name TEXT, user_code TEXT"
                                         + Audit;
        QTest::newRow("class_list") << "class_list"
                                    << "id INTEGER, name TEXT, code TEXT, school_year_id INTEGER, "
                                       "school_period_id INTEGER, teacher_employee_id INTEGER"
                                           + Audit;
        QTest::newRow("class_list_students") << "class_list_students"
                                             << "id INTEGER, class_list_id INTEGER, student_id INTEGER" + Audit;
        QTest::newRow("exams") << "exams"
                               << "id INTEGER, classlist_id INTEGER, school_year_id INTEGER, term TEXT, "
                                  "start_date_time TEXT, end_date_time TEXT, time_limit INTEGER, "
                                  "minutes_used INTEGER, score INTEGER, time_limit_extension INTEGER, "
                                  "extension_password TEXT, exam_password TEXT, reopen_password TEXT, "
                                  "exam_status_id INTEGER, transmission_status_id INTEGER"
                                      + Audit;
        QTest::newRow("exam_items") << "exam_items"
                                    << "id INTEGER, exam_id INTEGER, description TEXT, points INTEGER, "
                                       "response TEXT"
                                           + Audit;
        // This table carries no audit columns, so Audit is not appended.
        QTest::newRow("responses_log") << "responses_log"
                                       << "id INTEGER, user_id INTEGER, classlist_id INTEGER, exam_id INTEGER, "
                                          "exam_item_id INTEGER, permit_number INTEGER, responses TEXT";
        QTest::newRow("school_periods") << "school_periods"
                                        << "id INTEGER, code TEXT, name TEXT, is_active INTEGER" + Audit;
        QTest::newRow("school_years") << "school_years"
                                      << "id INTEGER, code TEXT, name TEXT, is_active INTEGER" + Audit;
        QTest::newRow("student_credentials")
            << "student_credentials"
            << "id INTEGER, student_id INTEGER, school_year_id INTEGER, educational_level_id INTEGER, "
               "department_id INTEGER, course_id INTEGER, year_level_id INTEGER, student_section_id INTEGER, "
               "is_active INTEGER"
                   + Audit;
        QTest::newRow("remembered_credentials") << "remembered_credentials"
                                                << "id INTEGER, username TEXT, password TEXT";
    }

    void newFileGetsEveryTable()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        TestDatabase database;
        QCOMPARE(columnsOf(database, table), columns);
        // The query inside columnsOf() has already opened the file, so this reads the version
        // stamped on a newly created one.
        QCOMPARE(database.userVersion(), 10);
        QString created = "CREATE TABLE " + table + " (" + columns + ")";
        // table_info reports the primary key apart from the type, so the expected statement needs
        // it put back. The search text includes " (" to match the first column alone: "(id
        // INTEGER, user_id INTEGER, " becomes "(id INTEGER PRIMARY KEY, user_id INTEGER, ", with
        // user_id left as it was.
        created.replace(QStringLiteral(" (id INTEGER, "), QStringLiteral(" (id INTEGER PRIMARY KEY, "));
        // front() needs a row to exist. A missing table has already ended the test at the column
        // comparison above.
        QCOMPARE(qs(database.rowsOf("SELECT sql FROM sqlite_master WHERE name = '" + table.toStdString() + "'")
                        .front()),
                 created);
        // id is the only key: the row-id alias, nothing NOT NULL, no defaults.
        for (const std::string &row : database.rowsOf("PRAGMA table_info(" + table.toStdString() + ")"))
            QVERIFY2(qs(row).endsWith(qs(row).startsWith(u"0|id|") ? u"|0|NULL|1" : u"|0|NULL|0"), row.c_str());
    }

    void recordsDescribeTheirTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("recordColumns");
        QTest::addColumn<QStringList>("insertColumns");
        QTest::addColumn<QStringList>("notCarried"); // table columns the record has no field for
        QTest::addColumn<QStringList>("notWritten"); // record columns that inserts leave alone

        QTest::newRow("users")
            << "users" << recordColumns<UserModel>() << insertColumns<UserModel>() << QStringList() << QStringList();
        QTest::newRow("students") << "students" << recordColumns<StudentModel>() << insertColumns<StudentModel>()
                                  << QStringList() << QStringList();
        QTest::newRow("class_list") << "class_list" << recordColumns<ClassListModel>()
                                    << insertColumns<ClassListModel>() << QStringList() << QStringList();
        QTest::newRow("class_list_students")
            << "class_list_students" << recordColumns<ClassListStudentModel>() << insertColumns<ClassListStudentModel>()
            << QStringList() << QStringList();
        QTest::newRow("exams")
            << "exams" << recordColumns<ExamModel>() << insertColumns<ExamModel>() << QStringList() << QStringList();
        // The record has a field for response, but its inserts leave that column out. Of the 11
        // columns compared, 10 are expected in the insert.
        QTest::newRow("exam_items") << "exam_items" << recordColumns<ExamItemModel>() << insertColumns<ExamItemModel>()
                                    << QStringList() << QStringList{"response TEXT"};
        // The record has no field for id, so 6 of the table's 7 columns are compared, and the same
        // 6 are expected in the insert.
        QTest::newRow("responses_log")
            << "responses_log" << recordColumns<ResponsesLogModel>() << insertColumns<ResponsesLogModel>()
            << QStringList{"id INTEGER"} << QStringList();
        QTest::newRow("school_periods") << "school_periods" << recordColumns<SchoolPeriodModel>()
                                        << insertColumns<SchoolPeriodModel>() << QStringList() << QStringList();
        QTest::newRow("school_years") << "school_years" << recordColumns<SchoolYearModel>()
                                      << insertColumns<SchoolYearModel>() << QStringList() << QStringList();
        QTest::newRow("student_credentials")
            << "student_credentials" << recordColumns<StudentCredentialModel>()
            << insertColumns<StudentCredentialModel>() << QStringList() << QStringList();
    }

    // Takes the real table's columns, removes those the record does not carry, and requires the
    // rest to equal the record's fields in order and type. The same remainder, less the columns
    // inserts leave alone, gives the names the insert must list. A column added to a table but not
    // to its record fails here.
    void recordsDescribeTheirTables()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, recordColumns);
        QFETCH(QStringList, insertColumns);
        QFETCH(QStringList, notCarried);
        QFETCH(QStringList, notWritten);

        TestDatabase database;
        QStringList carried = columnsOf(database, table).split(QStringLiteral(", "));
        // removeOne() returns false when the column is not in the table, so an outdated exception
        // in the data rows fails too.
        for (const QString &column : notCarried)
            QVERIFY(carried.removeOne(column));
        QCOMPARE(recordColumns, carried);

        QStringList written;
        for (const QString &column : carried) {
            // insertColumns holds bare names, so the type is cut off: "exam_id INTEGER" gives
            // "exam_id".
            if (!notWritten.contains(column))
                written << column.section(u' ', 0, 0);
        }
        written.sort();
        QCOMPARE(insertColumns, written);
    }

    void newFileHasElevenTablesInCreationOrder()
    {
        TestDatabase database;
        // Rows enter sqlite_master as tables are created, so ordering by rowid checks the creation
        // order as well as the set. Eleven schema tables come first and four of the app's own
        // follow, which makes the 15 that fileThatIsNotADatabaseIsMovedAside() counts.
        const auto tables = database.rowsOf("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
        // Then the app's own tables, beside them.
        QCOMPARE(tables, (std::vector<std::string>{"users", "students", "class_list", "class_list_students", "exams",
                                                   "exam_items", "responses_log", "school_periods", "school_years",
                                                   "student_credentials", "remembered_credentials", "answer_receipts",
                                                   "school_time", "sync_validators", "exam_attempts"}));
    }

    void opensOlderAndNewerFiles_data()
    {
        QTest::addColumn<int>("storedVersion");
        QTest::addColumn<QString>("examColumns");
        QTest::addColumn<QString>("expectedColumns");

        // A cut-down exams table is enough, since the upgrade is expected to touch two of its
        // columns and to leave the rest alone.
        const QString base = QStringLiteral("id INTEGER, term TEXT, deleted_at TEXT");
        // Added columns go at the end and are declared INT, where a new file says INTEGER. SQLite
        // gives both the same integer affinity, but the declared text differs, so the expected
        // strings differ from those for a new file.
        QTest::newRow("9 without both columns") << 9 << base << base + ", minutes_used INT, reopen_password TEXT";
        QTest::newRow("9 with minutes_used")
            << 9 << base + ", minutes_used INT" << base + ", minutes_used INT, reopen_password TEXT";
        // Just the absent column is added, so minutes_used lands after reopen_password here.
        // Adding a column that already exists would be an error in SQLite.
        QTest::newRow("9 with reopen_password")
            << 9 << base + ", reopen_password TEXT" << base + ", reopen_password TEXT, minutes_used INT";
        QTest::newRow("1 without both columns") << 1 << base << base + ", minutes_used INT, reopen_password TEXT";
        // The stored version decides whether a step runs: at 10 the two columns stay absent even
        // though the table lacks them.
        QTest::newRow("10 runs no step") << 10 << base << base;
        // The columns stay as they are, yet the test expects the version to read 10 afterwards, so
        // opening a file marked 11 sets the number back.
        QTest::newRow("above 10 runs no step") << 11 << base << base;
    }

    void opensOlderAndNewerFiles()
    {
        QFETCH(int, storedVersion);
        QFETCH(QString, examColumns);
        QFETCH(QString, expectedColumns);

        TestDatabase database;
        {
            // A direct connection builds the file without the helper's creation and upgrade steps.
            // The block drops it before the helper opens the same path.
            auto old = SqliteDatabase::open(database.path());
            old->execute("CREATE TABLE exams (" + examColumns.toStdString() + ")");
            old->execute("INSERT INTO exams (id, term) VALUES (4, 'Old exam')");
            // The version has to be above 0. At 0 the helper would run its creation step and fail
            // on the existing exams table, as failedOpenIsRetriedOnTheNextCall() shows for users.
            old->setUserVersion(storedVersion);
        }

        // This query is the first to go through the helper, so any upgrade has run by the time the
        // columns are compared.
        QCOMPARE(columnsOf(database, QStringLiteral("exams")), expectedColumns);
        QCOMPARE(database.userVersion(), 10);
        // No table of the schema was created (the app's own lie beside it) and the row kept its values.
        QCOMPARE(database.rowsOf("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"),
                 (std::vector<std::string>{"exams", "answer_receipts", "school_time", "sync_validators",
                                           "exam_attempts"}));
        QCOMPARE(database.rowsOf("SELECT id, term FROM exams"), std::vector<std::string>{"4|Old exam"});
        // In these cases the upgraded table has both columns or neither, so testing for one is
        // enough. Where no step ran, selecting them would fail. The old row was inserted without
        // them and reads NULL in each.
        if (expectedColumns.contains(u"minutes_used"))
            QCOMPARE(database.rowsOf("SELECT minutes_used, reopen_password FROM exams"),
                     std::vector<std::string>{"NULL|NULL"});
    }

    // The app's own tables beside the schema, as the first write of an
    // earlier version made them: a file of that version, without some of
    // them, gains them at its next open, with its rows kept, and reads and
    // writes them without a word on the console.
    void aFileWithoutTheAppsOwnTablesGainsThem_data()
    {
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("no receipts") << QStringList{"answer_receipts"};
        QTest::newRow("no school time") << QStringList{"school_time"};
        QTest::newRow("no validators") << QStringList{"sync_validators"};
        QTest::newRow("none of them") << QStringList{"answer_receipts", "school_time", "sync_validators"};
    }

    void aFileWithoutTheAppsOwnTablesGainsThem()
    {
        QFETCH(QStringList, missing);
        TestDatabase database;
        // This first use creates a complete, current file, and the row is there to prove that the
        // later reopening keeps data.
        database.execute("INSERT INTO exams (id, term) VALUES (7, 'Midterm')");
        // The helper must let go of the file before tables are dropped behind its back. It also
        // has to open again afterwards, because the open is what brings the tables back.
        DatabaseHelper::instance().closeDatabase();
        {
            auto older = SqliteDatabase::open(database.path());
            for (const QString &table : missing)
                older->execute("DROP TABLE " + table.toStdString());
        }

        // Capturing starts before the reopening, so that messages from the open as well as from
        // the later reads and writes reach the final check.
        ConsoleCapture console;
        // Reopens the file. It was already at version 10, so the missing tables come back without
        // any change of version.
        QCOMPARE(database.userVersion(), 10);
        const QMap<QString, QString> created{
            {"answer_receipts",
             "CREATE TABLE answer_receipts (exam_id INTEGER NOT NULL, user_id INTEGER NOT NULL, body_sha256 TEXT NOT "
             "NULL, sent_at TEXT NOT NULL, answer_count INTEGER NOT NULL, PRIMARY KEY (exam_id, user_id))"},
            {"school_time",
             "CREATE TABLE school_time (id INTEGER PRIMARY KEY, server_time_ms INTEGER, elapsed_ms INTEGER, boot_id "
             "TEXT, high_water_ms INTEGER)"},
            {"sync_validators",
             "CREATE TABLE sync_validators (table_name TEXT PRIMARY KEY, etag TEXT, last_modified TEXT)"},
        };
        // Only the dropped tables are compared, as the others still date from the first open.
        for (const QString &table : missing) {
            QCOMPARE(database.rowsOf("SELECT sql FROM sqlite_master WHERE name = '" + table.toStdString() + "'"),
                     std::vector<std::string>{created[table].toStdString()});
        }
        QCOMPARE(database.rowsOf("SELECT id, term FROM exams"), std::vector<std::string>{"7|Midterm"});

        // Nothing kept yet: each reads as none.
        QCOMPARE(waitForTask(AnswerReceiptDao::instance().receiptOf(7, 1)), std::nullopt);
        QVERIFY(waitForTask(SyncValidatorsDao::read("exams")).isEmpty());
        QVERIFY(
            !database.onConnection([](SqliteDatabase &connection) { return SchoolTimeDao::read(connection); }).anchor);
        // And what is written lands.
        waitForTask(AnswerReceiptDao::instance().save(AnswerReceipt::of(7, 1, "[]", 0)));
        // value_or() avoids reading an empty optional if the receipt did not land. The comparison
        // then runs on a default AnswerReceipt.
        QCOMPARE(waitForTask(AnswerReceiptDao::instance().receiptOf(7, 1)).value_or(AnswerReceipt{}).bodySha256,
                 AnswerReceipt::sha256Of("[]"));
        SchoolClock::Saved saved;
        saved.highWaterMilliseconds = 1234;
        waitForTask(SchoolTimeDao::save(saved));
        QCOMPARE(database.rowsOf("SELECT high_water_ms FROM school_time"), std::vector<std::string>{"1234"});
        QCOMPARE(ConsoleCapture::lines(), QStringList());
    }

    void failedOpenIsRetriedOnTheNextCall()
    {
        TestDatabase database;
        {
            // Tables at stored version 0: the creation step fails on the first table.
            auto stray = SqliteDatabase::open(database.path());
            // This connection sets no version, so the file stays at 0 and the helper treats it as
            // one still to be created.
            stray->execute("CREATE TABLE users (id INTEGER PRIMARY KEY)");
        }
        QCOMPARE(raisedTextOf(DatabaseHelper::instance().open()),
                 "DatabaseException(table users already exists (" + qs(database.path()) + "))");
        {
            // Dropping the table needs SQLite's write lock, so this step also depends on the
            // failed open not having left a transaction running.
            auto stray = SqliteDatabase::open(database.path());
            QCOMPARE(stray->userVersion(), 0); // the failed creation was rolled back
            stray->execute("DROP TABLE users");
        }
        // There is no closeDatabase() in between: the helper must not hold on to the failure. With
        // the version still 0 and the stray table gone, creation runs from the start.
        QCOMPARE(database.userVersion(), 10);
    }

    void fileThatIsNotADatabaseIsMovedAside()
    {
        TestDatabase database;
        const QString path = qs(database.path());
        const QString aside = path + QStringLiteral(".damaged-20261216-074509");
        // Fixes the time that goes into the new name: 2026-12-16 07:45:09 gives
        // ".damaged-20261216-074509". Both rounds of the loop see the same second, which forces
        // the "-2" suffix in the second.
        FakeClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(7, 45, 9)));

        // The second damaged file within the same second keeps the first one.
        for (const QString &movedTo : {aside, aside + QStringLiteral("-2")}) {
            // 300 repeats of 24 bytes make 7200 bytes that do not begin with SQLite's file header.
            // The target name at the end makes the two rounds' contents differ, so the last check
            // can tell whether the first file was overwritten.
            const QByteArray garbage = QByteArray("answers? no: just bytes\n").repeated(300) + movedTo.toUtf8();
            // In the second round the helper still has the fresh database of the first round open,
            // so it must close before the file is overwritten.
            DatabaseHelper::instance().closeDatabase();
            {
                // The block matters: QFile flushes and closes when it goes out of scope, so the
                // bytes are on disk before the helper opens the path.
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(garbage);
            }
            ConsoleCapture console;
            QCOMPARE(database.userVersion(), 10);
            QCOMPARE(contentsOf(movedTo), garbage);
            QCOMPARE(ConsoleCapture::lines(),
                     QStringList{path + " is not a database: moved it to " + movedTo
                                 + " (keep it: it may hold answers not yet sent) and started a fresh database"});
            // The replacement is a full new database, with the eleven schema tables and the app's
            // own four.
            QCOMPARE(database.rowsOf("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"),
                     std::vector<std::string>{"15"});
        }
        QVERIFY(contentsOf(aside).endsWith(aside.toUtf8())); // the first one is still there
    }

    void otherOpenFailuresNameTheFileAndMoveNothing()
    {
        TestDatabase database;
        // A directory where the file belongs cannot be opened as a database.
        QVERIFY(QDir().mkpath(qs(database.path())));
        QCOMPARE(raisedTextOf(DatabaseHelper::instance().open()),
                 "DatabaseException(unable to open database file (" + qs(database.path()) + "))");
        // No ".damaged-" neighbour may appear. Moving aside is for content that is not a database,
        // while a path that cannot be opened is reported and left in place.
        QCOMPARE(QDir(database.directory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"veltra.db"});
    }

    void callersGetTheSameConnection()
    {
        TestDatabase database;
        // Issued together, before the file is open: the first opens, the second reuses.
        const auto which = [](SqliteDatabase &connection) { return &connection; };
        // Both calls are made before either is awaited, so the second arrives while the first may
        // still be opening the file. Two separate opens would show up as two different addresses.
        auto first = DatabaseHelper::instance().run(which);
        auto second = DatabaseHelper::instance().run(which);
        SqliteDatabase *a = waitForTask(std::move(first));
        SqliteDatabase *b = waitForTask(std::move(second));
        QCOMPARE(a, b);
        // A call made after the open has finished must reach the same connection as well.
        QCOMPARE(waitForTask(DatabaseHelper::instance().run(which)), a);
    }

    void createsAMissingDataDirectory()
    {
        TestDatabase database;
        // Two levels are missing, lab and machine-7, so creating just the last one would not be
        // enough.
        const QString nested = database.directory() + QStringLiteral("/lab/machine-7");
        qputenv("VELTRA_DATA_DIR", nested.toUtf8());
        // Makes the next call open again, this time under the directory just set in the
        // environment.
        DatabaseHelper::instance().closeDatabase();
        QCOMPARE(database.userVersion(), 10);
        QVERIFY(QFile::exists(nested + QStringLiteral("/veltra.db")));
    }

    void keepsItsFilesToThisAccount_data()
    {
        // Modes before the first open; -1: absent. The data directory is made
        // under a parent of the test's, so that "absent" means absent.
        QTest::addColumn<int>("directoryMode");
        QTest::addColumn<int>("databaseMode");
        QTest::addColumn<int>("walMode");
        // With nothing arranged beforehand, the modes checked are those the helper's own creation
        // leaves.
        QTest::newRow("first start") << -1 << -1 << -1;
        QTest::newRow("open to all, as umask 022 made them") << 0755 << 0644 << 0644;
        QTest::newRow("readable by the group") << 0750 << 0640 << 0640;
        // Modes that are already right have to come through the open unchanged.
        QTest::newRow("already private") << 0700 << 0600 << 0600;
    }

    void keepsItsFilesToThisAccount()
    {
        QFETCH(int, directoryMode);
        QFETCH(int, databaseMode);
        QFETCH(int, walMode);
        TestDatabase database;
        const QString directory = database.directory() + QStringLiteral("/data");
        const QString file = directory + QStringLiteral("/veltra.db");
        if (directoryMode >= 0) {
            QVERIFY(QDir().mkpath(directory));
            // The mode is set explicitly because the umask of the account running the test would
            // otherwise decide what mkpath() leaves.
            QVERIFY(::chmod(QFile::encodeName(directory).constData(), directoryMode) == 0);
        }
        if (databaseMode >= 0) {
            // The temporary connection ends with the statement, leaving a real database at version
            // 0. The helper then creates its tables beside before_us and does not move the file
            // aside.
            SqliteDatabase::open(file.toStdString())->execute("CREATE TABLE before_us (id INTEGER)");
            QVERIFY(::chmod(QFile::encodeName(file).constData(), databaseMode) == 0);
        }
        if (walMode >= 0) {
            // A journal left beside it by another client.
            QFile wal(file + QStringLiteral("-wal"));
            // Opening for writing is enough to create the file. It stays empty, so there are no
            // frames in it for SQLite to replay.
            QVERIFY(wal.open(QIODevice::WriteOnly));
            wal.close();
            QVERIFY(::chmod(QFile::encodeName(wal.fileName()).constData(), walMode) == 0);
        }
        qputenv("VELTRA_DATA_DIR", directory.toUtf8());
        DatabaseHelper::instance().closeDatabase();

        // Opens the database through the helper and commits a write, so the modes below are those
        // of files in use.
        database.execute("INSERT INTO users (id) VALUES (1)");

        QCOMPARE(modeOf(directory), 0700);
        QCOMPARE(modeOf(file), 0600);
        // The journal is checked only in the rows that put one there before the open.
        if (walMode >= 0)
            QCOMPARE(modeOf(file + QStringLiteral("-wal")), 0600);
    }

private:
    // Returns -1 when the path cannot be examined, which matches none of the expected modes, so a
    // missing file fails the comparison.
    static int modeOf(const QString &path)
    {
        struct stat status = {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            return -1;
        // The mask drops the file type and keeps the permission, set-id and sticky bits: a
        // directory's 040700 becomes 0700 and a regular file's 0100600 becomes 0600.
        return static_cast<int>(status.st_mode & 07777);
    }
};

// Runs the tests under a QCoreApplication, which provides an event loop without needing a display.
// The .moc include after it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDatabaseHelper)
#include "test_database_helper.moc"
