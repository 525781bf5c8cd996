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

// Runs `veltra --sync` against the fixture and yields its standard output lines.
QStringList headlessSyncLines(SchoolServerFixture &fixture)
{
    QProcess veltra;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELTRA_DATA_DIR"), fixture.database().directory());
    veltra.setProcessEnvironment(environment);
    veltra.start(QStringLiteral(VELTRA_BINARY), {QStringLiteral("--sync")});
    if (!veltra.waitForFinished(30000) || veltra.exitCode() != 0)
        return {QStringLiteral("<no clean exit>"), QString::fromUtf8(veltra.readAllStandardError())};
    return QString::fromUtf8(veltra.readAllStandardOutput()).trimmed().split(u'\n');
}

QStringList expectedLines(const QString &users, const QString &exams)
{
    return {QStringLiteral("users: ") + users,
            QStringLiteral("students: 0 rows stored"),
            QStringLiteral("class_list_students: 0 rows stored"),
            QStringLiteral("class_list: 0 rows stored"),
            QStringLiteral("exams: ") + exams,
            QStringLiteral("exam_items: 0 rows stored"),
            QStringLiteral("school_periods: 0 rows stored"),
            QStringLiteral("school_years: 0 rows stored"),
            QStringLiteral("student_credentials: 0 rows stored"),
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
                 expectedLines(QStringLiteral("2 rows stored"), QStringLiteral("2 rows stored, 3 not stored")));
        QCOMPARE(fixture.database().rowsOf("SELECT id, term FROM exams ORDER BY id"),
                 (std::vector<std::string>{"0|first of id 0", "7|Midterm"}));

        // Unchanged exams are kept as they are; users are replaced, which counts as a change.
        QCOMPARE(headlessSyncLines(fixture),
                 expectedLines(QStringLiteral("2 rows stored"), QStringLiteral("0 rows stored, 5 not stored")));
        QCOMPARE(fixture.rowCount("exams"), 2);
        QCOMPARE(fixture.rowCount("users"), 2);
    }
};

QTEST_GUILESS_MAIN(TestSyncCounts)
#include "test_sync_counts.moc"
