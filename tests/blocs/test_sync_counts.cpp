#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

// Five exams of which four have no usable id: null, text, a fraction and no
// id at all all become id 0, and exams keep the first row of an id.
std::map<std::string, std::string> schoolWithCollidingExams()
{
    return {
        {"users", R"([{"id":1,"username":"ana"},{"id":2,"username":"ben"}])"},
        {"exams", R"([{"id":7,"classlist_id":5,"term":"Midterm"},
                      {"id":null,"term":"first of id 0"},
                      {"id":"seven","term":"second of id 0"},
                      {"id":2.5,"term":"third of id 0"},
                      {"term":"fourth of id 0"}])"},
    };
}

// Runs `veltra --sync` against the fixture and yields its standard output
// lines; its console lines (standard error) go to consoleLines when given.
QStringList headlessSyncLines(SchoolServerFixture &fixture, QStringList *consoleLines = nullptr)
{
    QProcess veltra;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELTRA_DATA_DIR"), fixture.database().directory());
    veltra.setProcessEnvironment(environment);
    veltra.start(QStringLiteral(VELTRA_BINARY), {QStringLiteral("--sync")});
    if (!veltra.waitForFinished(30000) || veltra.exitCode() != 0)
        return {QStringLiteral("<no clean exit>"), QString::fromUtf8(veltra.readAllStandardError())};
    if (consoleLines)
        *consoleLines = QString::fromUtf8(veltra.readAllStandardError()).trimmed().split(u'\n');
    return QString::fromUtf8(veltra.readAllStandardOutput()).trimmed().split(u'\n');
}

// The progress lines when only table has rows: "rows" on its line, none on the others.
QStringList linesWithRowsIn(const QString &table, const QString &rows)
{
    QStringList lines;
    for (const char *name : {"users", "students", "class_list_students", "class_list", "exams", "exam_items",
                             "school_periods", "school_years", "student_credentials"}) {
        const QString line = QString::fromLatin1(name) + QStringLiteral(": ");
        lines << line + (table == QLatin1String(name) ? rows : QStringLiteral("0 rows changed, 0 already up to date"));
    }
    return lines << QStringLiteral("Synced");
}

QStringList expectedLines(const QString &users, const QString &exams)
{
    return {QStringLiteral("users: ") + users,
            QStringLiteral("students: 0 rows changed, 0 already up to date"),
            QStringLiteral("class_list_students: 0 rows changed, 0 already up to date"),
            QStringLiteral("class_list: 0 rows changed, 0 already up to date"),
            QStringLiteral("exams: ") + exams,
            QStringLiteral("exam_items: 0 rows changed, 0 already up to date"),
            QStringLiteral("school_periods: 0 rows changed, 0 already up to date"),
            QStringLiteral("school_years: 0 rows changed, 0 already up to date"),
            QStringLiteral("student_credentials: 0 rows changed, 0 already up to date"),
            QStringLiteral("Synced")};
}

} // namespace

class TestSyncCounts final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The progress lines count what the tables gained or changed, not what
    // the server sent; what is stored stays as before.
    void progressLinesCountStoredRows()
    {
        SchoolServerFixture fixture(schoolWithCollidingExams());

        QCOMPARE(headlessSyncLines(fixture),
                 expectedLines(QStringLiteral("2 rows changed, 0 already up to date"),
                               QStringLiteral("2 rows changed, 0 already up to date, 3 not stored")));
        QCOMPARE(fixture.database().rowsOf("SELECT id, term FROM exams ORDER BY id"),
                 (std::vector<std::string>{"0|first of id 0", "7|Midterm"}));

        // Nothing changed at the school: nothing is written, every row was up to date.
        QCOMPARE(headlessSyncLines(fixture),
                 expectedLines(QStringLiteral("0 rows changed, 2 already up to date"),
                               QStringLiteral("0 rows changed, 2 already up to date, 3 not stored")));
        QCOMPARE(fixture.rowCount("exams"), 2);
        QCOMPARE(fixture.rowCount("users"), 2);
    }

    // A re-sync counts what the school changed since, and the rows that
    // already held what it sent; every table of a real school at once.
    void aReSyncCountsOnlyWhatChanged()
    {
        // One row in every table.
        SchoolServerFixture fixture(smallSchool());
        const auto everyTable = [](const QString &count) {
            QStringList lines;
            for (const std::string &table : SyncOrder)
                lines << QString::fromStdString(table) + QStringLiteral(": ") + count;
            return lines << QStringLiteral("Synced");
        };
        QCOMPARE(headlessSyncLines(fixture), everyTable(QStringLiteral("1 rows changed, 0 already up to date")));

        const auto before = fixture.database().rowsOf("SELECT * FROM users");
        QCOMPARE(headlessSyncLines(fixture), everyTable(QStringLiteral("0 rows changed, 1 already up to date")));
        QCOMPARE(fixture.database().rowsOf("SELECT * FROM users"), before);

        // One user renamed at the school: that row alone changed.
        fixture.server().answerWith(SchoolServer::endpointOf("users"), 200, R"([{"id":1,"username":"ana maria"}])");
        QStringList renamed = everyTable(QStringLiteral("0 rows changed, 1 already up to date"));
        renamed.first() = QStringLiteral("users: 1 rows changed, 0 already up to date");
        QCOMPARE(headlessSyncLines(fixture), renamed);
        QCOMPARE(fixture.database().rowsOf("SELECT username FROM users"), std::vector<std::string>{"ana maria"});
    }

    // A record that cannot be read costs that record alone: the table keeps
    // the others, the console names the record and its field, and the
    // progress line counts it as not stored.
    void aBadRecordCostsOneRecord_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("badRecord");
        QTest::addColumn<QString>("consoleLine");

        QTest::newRow("users") << "users"
                               << R"({"id":9,"username":5})"
                               << R"(users: record 9 not stored: "username" must be a text, got a number)";
        QTest::newRow("students") << "students"
                                  << R"({"id":9,"first_name":"Ana"})"
                                  << R"(students: record 9 not stored: "user_id" is required but missing)";
        QTest::newRow("class_list_students")
            << "class_list_students"
            << R"({"id":9,"created_at":20261215})"
            << R"(class_list_students: record 9 not stored: "created_at" must be a text, got a number)";
        QTest::newRow("class_list")
            << "class_list"
            << R"({"id":9,"name":{"en":"Biology"}})"
            << R"(class_list: record 9 not stored: "name" must be a text, got a list or an object)";
        QTest::newRow("exams") << "exams"
                               << R"({"id":9,"term":true})"
                               << R"(exams: record 9 not stored: "term" must be a text, got a boolean)";
        QTest::newRow("exam_items") << "exam_items"
                                    << R"({"id":9,"exam_id":7,"description":5})"
                                    << R"(exam_items: record 9 not stored: "description" must be a text, got a number)";
        QTest::newRow("school_periods")
            << "school_periods"
            << R"({"id":9,"code":["1st"]})"
            << R"(school_periods: record 9 not stored: "code" must be a text, got a list or an object)";
        QTest::newRow("school_years") << "school_years"
                                      << R"({"id":9,"name":2026.5})"
                                      << R"(school_years: record 9 not stored: "name" must be a text, got a number)";
        QTest::newRow("student_credentials")
            << "student_credentials"
            << R"({"id":9,"updated_at":false})"
            << R"(student_credentials: record 9 not stored: "updated_at" must be a text, got a boolean)";
        QTest::newRow("id unreadable")
            << "exam_items"
            << R"({"id":"nine","description":"Why?"})"
            << R"(exam_items: a record without a readable id not stored: "id" must be a whole number, got a text)";
        QTest::newRow("not an object")
            << "school_years"
            << R"("2026")"
            << R"(school_years: a record without a readable id not stored: not a JSON object)";
    }

    void aBadRecordCostsOneRecord()
    {
        QFETCH(QString, table);
        QFETCH(QString, badRecord);
        QFETCH(QString, consoleLine);
        // The good record needs what the table requires: students a user id.
        const std::string good = table == u"students" ? R"({"id":1,"user_id":1})" : R"({"id":1})";
        SchoolServerFixture fixture(std::map<std::string, std::string>{
            {table.toStdString(), "[" + good + "," + badRecord.toStdString() + "]"}});

        QStringList consoleLines;
        QCOMPARE(headlessSyncLines(fixture, &consoleLines),
                 linesWithRowsIn(table, QStringLiteral("1 rows changed, 0 already up to date, 1 not stored")));
        QVERIFY2(consoleLines.contains(consoleLine), qPrintable(consoleLines.join(u'\n')));
        QCOMPARE(fixture.database().rowsOf("SELECT id FROM " + table.toStdString()), std::vector<std::string>{"1"});
    }

    // The server still lists a user whose record it sent unreadable: that
    // user is not removed as one the school no longer has. When no id can be
    // read, nobody can be told apart from that user, and nobody is removed.
    void aUserWhoseRecordCannotBeReadIsKept_data()
    {
        QTest::addColumn<QString>("usersThen");
        QTest::addColumn<QStringList>("kept");

        QTest::newRow("bad field")
            << R"([{"id":1,"username":"ana"},{"id":2,"username":["ben"]}])" << QStringList{"1|ana", "2|ben"};
        QTest::newRow("bad id")
            << R"([{"id":1,"username":"ana"},{"id":"two","username":"ben"}])" << QStringList{"1|ana", "2|ben", "3|cy"};
        QTest::newRow("all readable")
            << R"([{"id":1,"username":"ana"},{"id":2,"username":"ben"}])" << QStringList{"1|ana", "2|ben"};
    }

    void aUserWhoseRecordCannotBeReadIsKept()
    {
        QFETCH(QString, usersThen);
        QFETCH(QStringList, kept);
        SchoolServerFixture fixture(std::map<std::string, std::string>{
            {"users", R"([{"id":1,"username":"ana"},{"id":2,"username":"ben"},{"id":3,"username":"cy"}])"}});
        QCOMPARE(headlessSyncLines(fixture),
                 linesWithRowsIn(QStringLiteral("users"), QStringLiteral("3 rows changed, 0 already up to date")));

        // The school removed cy; ben's record comes back unreadable.
        fixture.server().answerWith(SchoolServer::endpointOf("users"), 200, usersThen.toStdString());
        headlessSyncLines(fixture);
        QStringList users;
        for (const std::string &row : fixture.database().rowsOf("SELECT id, username FROM users ORDER BY id"))
            users << QString::fromStdString(row);
        QCOMPARE(users, kept);
    }
};

QTEST_GUILESS_MAIN(TestSyncCounts)
#include "test_sync_counts.moc"
