/*
 * Checks that extending an exam writes a later end for one student, keeps the text form the school
 * used and refuses what cannot be extended. Each data row gets a new database with one exam, whose
 * end is overwritten by SQL before the repository extends it by ten minutes. The result is read
 * with the attempt's value first and the exams row as fallback, so an extension that was refused
 * shows the untouched original.
 */
#include "data/database/exam_dao.h"
#include "data/models/date_time_text.h"
#include "data/models/json_records.h"
#include "data/repositories/exam_repository.h"
#include "platform/clock.h"
#include "support/exam_attempts.h"
#include "support/fake_clock.h"
#include "support/test_database.h"
#include "support/test_helpers.h"

#include <QTest>

#include <optional>

namespace {

// The JSON in init spells out the same day, so the two must be changed together.
const QDate ExamDay(2026, 12, 16);
// The signed-in student.
constexpr std::int64_t Student = 3;

} // namespace

// An extension as the exam repository writes it: the student's own end,
// moved later in the form the school sent it.
class TestExamRepository final : public QObject {
    Q_OBJECT

    std::optional<TestDatabase> m_database;

    // What the student's attempt holds of the column, or the exams row's
    // value where the attempt has none.
    QString stored(const std::string &column) { return ExamAttempts::effectiveColumnOf(*m_database, Student, column); }

private Q_SLOTS:
    // Exam 7, open 08:00 to 09:00 on the exam day.
    void init()
    {
        // Must come before the insert, which needs an open database; the optional lets one test
        // object get a new one for each data row.
        m_database.emplace();
        waitForTask(ExamDao::instance().insertExams(JsonRecords::parseList<ExamModel>(
            R"([{"id":7,"classlist_id":5,"term":"Midterm","start_date_time":"2026-12-16T08:00:00",)"
            R"("end_date_time":"2026-12-16T09:00:00","time_limit":60,"time_limit_extension":10,)"
            R"("extension_password":"Open-Sesame"}])")));
    }

    void cleanup()
    {
        FakeClock::useRealTime();
        m_database.reset();
    }

    void storedEndTimeMovesLaterInTheFormItWasReceived_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("storedEnd");
        QTest::newRow("local time") << "2026-12-16T09:00:00" << true << "2026-12-16T09:10:00";
        // The end, 06:00, lies before the frozen 06:30, so the ten minutes count from now: 06:40,
        // not 06:10.
        QTest::newRow("end passed: ten minutes from now") << "2026-12-16T06:00:00" << true << "2026-12-16T06:40:00";
        // Ten minutes from 23:55:00.500 cross into the next day, and the half second survives.
        QTest::newRow("over midnight, with milliseconds")
            << "2026-12-16T23:55:00.500" << true << "2026-12-17T00:05:00.500";
        // The one form that is not kept: a space is read, but the result is written with a T.
        QTest::newRow("space for T") << "2026-12-16 09:00:00" << true << "2026-12-16T09:10:00";
        QTest::newRow("UTC") << "2026-12-16T09:00:00Z" << true << "2026-12-16T09:10:00Z";
        QTest::newRow("offset") << "2026-12-16T09:00:00+02:00" << true << "2026-12-16T09:10:00+02:00";
        // Empty stands for NULL in the row; with no end there is nothing to move, and the
        // extension reports false.
        QTest::newRow("no end time") << "" << false << "NULL";
        QTest::newRow("not a date") << "tomorrow" << false << "tomorrow";
    }

    void storedEndTimeMovesLaterInTheFormItWasReceived()
    {
        QFETCH(QString, end);
        QFETCH(bool, written);
        QFETCH(QString, storedEnd);
        // Before every end of the table but one.
        FakeClock::setNow(QDateTime(ExamDay, QTime(6, 30)));
        // Set by SQL, so that even a text that is no date reaches the row unchanged.
        if (end.isEmpty())
            m_database->execute("UPDATE exams SET end_date_time = NULL WHERE id = 7");
        else
            m_database->execute("UPDATE exams SET end_date_time = ? WHERE id = 7", {end.toStdString()});

        ExamRepository repository;
        // The result tells whether an end was written, not just whether the exam was found.
        QCOMPARE(waitForTask(repository.extendExam(7, Student, 10)), written);
        QCOMPARE(stored("end_date_time"), storedEnd);
        if (written) {
            // Read back, it is the same moment ten minutes later.
            const auto before = dateTimeFromText(end.toStdString());
            const auto after = dateTimeFromText(storedEnd.toStdString());
            // Both must have parsed before they are dereferenced below.
            QVERIFY(before && after);
            // The base is the later of the old end and now, 06:30 for the row whose end has
            // passed, so 600 seconds fits each written row.
            QCOMPARE(std::max(*before, Clock::now()).secsTo(*after), 600);
            QCOMPARE(after->timeSpec(), before->timeSpec());
        }
    }

    void deletedExamIsNeitherReadNorExtended()
    {
        m_database->execute("UPDATE exams SET deleted_at = '2026-12-01T00:00:00' WHERE id = 7");
        // The row still exists; its deleted_at alone makes the read come back empty.
        QVERIFY(!waitForTask(ExamDao::instance().getExam(7, Student)));
        ExamRepository repository;
        QVERIFY(!waitForTask(repository.extendExam(7, Student, 10)));
        // Still the exams row's own end, so the refused extension left none in an attempt.
        QCOMPARE(stored("end_date_time"), QStringLiteral("2026-12-16T09:00:00"));
    }
};

QTEST_GUILESS_MAIN(TestExamRepository)
#include "test_exam_repository.moc"
