/*
 * Checks how the school's exam row and a student's own attempt combine into what that student sees
 * and what is sent. A scripted server answers the exams list, the repository stores it, and
 * results are read back both as raw rows and through one user's exam list. The school's values sit
 * in the exams table; status, minutes and a moved end sit in exam_attempts, per exam and user. The
 * last tests set up an older or deleted state by SQL, then run the answer courier and count what
 * reached the server. The clock is frozen, since the card rules depend on it.
 */
#include "blocs/delivery/answer_courier.h"
#include "data/database/answer_receipt_dao.h"
#include "data/database/class_list_dao.h"
#include "data/database/database_helper.h"
#include "data/database/exam_attempt_dao.h"
#include "data/database/exam_dao.h"
#include "data/models/exam_attempt.h"
#include "data/models/exam_model.h"
#include "data/models/json_records.h"
#include "data/repositories/exam_repository.h"
#include "platform/clock.h"
#include "platform/process_services.h"
#include "screens/exam_list/components/exam_card_rules.h"
#include "support/fake_clock.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <nlohmann/json.hpp>

#include <QTest>

#include <optional>

namespace {

// The three passwords differ from one another, so a value that lands in the wrong column shows up
// in the stored row. The patches below build on these values: a field a patch leaves out keeps
// what is written here.
const char *const Midterm = R"({"id":7,"classlist_id":5,"term":"Midterm","start_date_time":"2026-12-15T08:00:00",)"
                            R"("end_date_time":"2026-12-15T09:00:00","time_limit":60,"time_limit_extension":10,)"
                            R"("extension_password":"more time","exam_password":"leaked","reopen_password":"again"})";
// It has no limits or passwords and ends a day later than exam 7, so the two records are easy to
// tell apart in one list.
const char *const Final = R"({"id":8,"classlist_id":5,"term":"Final","start_date_time":"2026-12-15T08:00:00",)"
                          R"("end_date_time":"2026-12-16T09:00:00"})";

// The exams list with each exam changed by a JSON merge patch ("" for none).
std::string examsWith(const QString &midtermPatch, const QString &finalPatch)
{
    // Both texts are parsed afresh on each call, so patches never add up: the list of a second
    // sync is the original plus the second patch alone, without the first.
    nlohmann::json midterm = nlohmann::json::parse(Midterm);
    nlohmann::json final = nlohmann::json::parse(Final);
    // An empty text is not valid JSON and parse would throw on it, so "no patch" has to be caught
    // before parsing.
    if (!midtermPatch.isEmpty())
        midterm.merge_patch(nlohmann::json::parse(midtermPatch.toStdString()));
    // In a merge patch a null removes the key instead of setting it to null, so
    // {"deleted_at":null} yields a record without that key.
    if (!finalPatch.isEmpty())
        final.merge_patch(nlohmann::json::parse(finalPatch.toStdString()));
    // Exam 7 goes first, so when its record is unreadable, exam 8 still has to be stored after it.
    return nlohmann::json::array({midterm, final}).dump();
}

// Exam 7 as the student's exam list shows it: "term|end|exam password|taken",
// or "not offered".
QString shownTo(std::int64_t userId)
{
    // Reading through the repository, not by SQL, brings in the user's attempt: the end shown here
    // may differ from the one in the exams row.
    for (const ExamModel &exam : waitForTask(ExamRepository().getExams(5, userId))) {
        if (exam.id != 7)
            continue;
        // "taken" comes from the same rules the exam card uses, evaluated at the frozen time, so a
        // status stored for another student would show here as a wrong "taken".
        return qs(exam.term) + u'|' + qs(exam.endDateTime) + u'|' + qs(exam.examPassword) + u'|'
               + (rulesFor(exam, Clock::now()).taken ? QStringLiteral("taken") : QStringLiteral("fresh"));
    }
    // Reached when the list lacks exam 7, for example because its deleted_at is set; the tests
    // compare against this text.
    return QStringLiteral("not offered");
}

} // namespace

// Qt Test calls init and cleanup around each data row, so each row starts at the same frozen
// moment, while m_services lives as long as the test object.
class TestExamAttempts final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client, as start-up owns it

    static QString row(TestDatabase &database, const std::string &sql)
    {
        // Columns come joined by "|" with NULL spelled out, which is the form the expected texts
        // use.
        const auto rows = database.rowsOf(sql);
        // front() on an empty vector is undefined, so a missing row becomes a text that fails the
        // comparison readably. Further rows are ignored, which suits queries by id.
        return rows.empty() ? QStringLiteral("<no row>") : qs(rows.front());
    }

private Q_SLOTS:
    // 08:30 lies inside exam 7's window of 08:00 to 09:00, and also before the earliest corrected
    // end used below, 08:45.
    void init() { FakeClock::setNow(QDateTime(QDate(2026, 12, 15), QTime(8, 30))); }
    // Runs after a failed test too, so a frozen clock does not leak into what follows.
    void cleanup() { FakeClock::useRealTime(); }

    void theLaterEndHolds_data()
    {
        // "<absent>" stands for a missing value in the first two columns, because the table holds
        // plain QStrings.
        QTest::addColumn<QString>("school");
        QTest::addColumn<QString>("attempt");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no attempt end") << "2026-12-15T09:00:00"
                                        << "<absent>"
                                        << "2026-12-15T09:00:00";
        QTest::newRow("extension later") << "2026-12-15T09:00:00"
                                         << "2026-12-15T09:10:00"
                                         << "2026-12-15T09:10:00";
        QTest::newRow("school end later") << "2026-12-15T09:30:00"
                                          << "2026-12-15T09:10:00"
                                          << "2026-12-15T09:30:00";
        // Both texts are equal, so this row fixes the result of a tie but not which side it is
        // taken from.
        QTest::newRow("the same moment") << "2026-12-15T09:00:00"
                                         << "2026-12-15T09:00:00"
                                         << "2026-12-15T09:00:00";
        // 10:05 at +01:00 is 09:05 UTC, five minutes after the school's 09:00 UTC. The winner
        // comes back in its own text, offset included, not converted to the other's form.
        QTest::newRow("compared as moments, not texts") << "2026-12-15T09:00:00Z"
                                                        << "2026-12-15T10:05:00+01:00"
                                                        << "2026-12-15T10:05:00+01:00";
        // An end that cannot be read as a date loses to one that can, whichever side it is on; the
        // next row is the mirror case.
        QTest::newRow("attempt end unreadable") << "2026-12-15T09:00:00"
                                                << "soon"
                                                << "2026-12-15T09:00:00";
        QTest::newRow("school end unreadable") << "tomorrow"
                                               << "2026-12-15T09:10:00"
                                               << "2026-12-15T09:10:00";
        QTest::newRow("school end absent") << "<absent>"
                                           << "2026-12-15T09:10:00"
                                           << "2026-12-15T09:10:00";
    }

    void theLaterEndHolds()
    {
        QFETCH(QString, school);
        QFETCH(QString, attempt);
        QFETCH(QString, shown);
        // Turns the table's marker into an empty optional, so that a missing end and an unreadable
        // one reach the code as different inputs.
        const auto text = [](const QString &value) {
            return value == u"<absent>" ? std::nullopt : std::optional<std::string>(value.toStdString());
        };
        // The school's end goes first and the attempt's second.
        QCOMPARE(qs(ExamAttempt::laterEnd(text(school), text(attempt))), shown);
    }

    // Exam 7 is synced, user 1 may be given an extension, then the school
    // sends its corrections at each later sync (exam 8 beside it); the stored
    // row and what two students' lists show.
    void correctionsReachEveryMachine_data()
    {
        QTest::addColumn<QString>("extendedTo");  // user 1's end after an extension, "" for none
        QTest::addColumn<QStringList>("midterm"); // exam 7's patch at each later sync
        QTest::addColumn<QString>("final");       // exam 8's patch at those syncs
        QTest::addColumn<QString>("stored");      // term|end|limit|extension|passwords|deleted_at
        // User 1 is the one whose attempt may hold an extension; user 2 has none, so the last two
        // lists differ exactly when the extension outlasts the school's end.
        QTest::addColumn<QString>("user1");
        QTest::addColumn<QString>("user2");
        QTest::addColumn<QString>("finalTerm");

        // The row as the first sync leaves it, in the column order of the SELECT in the test.
        // Cases where nothing of exam 7 may change compare against it.
        const QString asFirst = "Midterm|2026-12-15T09:00:00|60|10|leaked|again|more time|NULL";
        const QString offered = "Midterm|2026-12-15T09:00:00|leaked|fresh";
        QTest::newRow("passwords changed")
            << "" << QStringList{R"({"exam_password":"fresh","reopen_password":"again 2","extension_password":"x"})"}
            << ""
            << "Midterm|2026-12-15T09:00:00|60|10|fresh|again 2|x|NULL"
            << "Midterm|2026-12-15T09:00:00|fresh|fresh"
            << "Midterm|2026-12-15T09:00:00|fresh|fresh"
            << "Final";
        // The limit and the extension show in the stored row alone, since the text made by shownTo
        // does not carry them; the new term shows in both.
        QTest::newRow("title, limit and extension changed")
            << "" << QStringList{R"({"term":"Midterm B","time_limit":45,"time_limit_extension":20})"} << ""
            << "Midterm B|2026-12-15T09:00:00|45|20|leaked|again|more time|NULL"
            << "Midterm B|2026-12-15T09:00:00|leaked|fresh"
            << "Midterm B|2026-12-15T09:00:00|leaked|fresh"
            << "Final";
        // No attempt holds an end here, so the earlier 08:45 simply replaces 09:00. The later-end
        // rule weighs the school's current end against the attempt's, not against the school's
        // previous one.
        QTest::newRow("window moved earlier")
            << "" << QStringList{R"({"start_date_time":"2026-12-15T07:00:00","end_date_time":"2026-12-15T08:45:00"})"}
            << ""
            << "Midterm|2026-12-15T08:45:00|60|10|leaked|again|more time|NULL"
            << "Midterm|2026-12-15T08:45:00|leaked|fresh"
            << "Midterm|2026-12-15T08:45:00|leaked|fresh"
            << "Final";
        QTest::newRow("window moved later") << "" << QStringList{R"({"end_date_time":"2026-12-15T10:00:00"})"} << ""
                                            << "Midterm|2026-12-15T10:00:00|60|10|leaked|again|more time|NULL"
                                            << "Midterm|2026-12-15T10:00:00|leaked|fresh"
                                            << "Midterm|2026-12-15T10:00:00|leaked|fresh"
                                            << "Final";
        // The school's 09:05 is stored, yet user 1 still sees 09:10 because the extension is the
        // later of the two. User 2 sees 09:05, which shows that the extension belongs to one
        // student and not to the exam.
        QTest::newRow("extension kept while later than the school's end")
            << "2026-12-15T09:10:00" << QStringList{R"({"end_date_time":"2026-12-15T09:05:00"})"} << ""
            << "Midterm|2026-12-15T09:05:00|60|10|leaked|again|more time|NULL"
            << "Midterm|2026-12-15T09:10:00|leaked|fresh"
            << "Midterm|2026-12-15T09:05:00|leaked|fresh"
            << "Final";
        // The extension is still 09:10, but the school's 09:30 is later and wins, so both students
        // see the same end.
        QTest::newRow("extension yields to a later school end")
            << "2026-12-15T09:10:00" << QStringList{R"({"end_date_time":"2026-12-15T09:30:00"})"} << ""
            << "Midterm|2026-12-15T09:30:00|60|10|leaked|again|more time|NULL"
            << "Midterm|2026-12-15T09:30:00|leaked|fresh"
            << "Midterm|2026-12-15T09:30:00|leaked|fresh"
            << "Final";
        // The patch carries values for all three columns, and the test body checks that they are
        // still NULL in the row after the sync.
        QTest::newRow("this computer's columns never come from the server")
            << "" << QStringList{R"({"exam_status_id":1,"transmission_status_id":1,"minutes_used":50})"} << ""
            << asFirst << offered << offered << "Final";
        QTest::newRow("deleted") << "" << QStringList{R"({"deleted_at":"2026-12-14T12:00:00"})"} << ""
                                 << "Midterm|2026-12-15T09:00:00|60|10|leaked|again|more time|2026-12-14T12:00:00"
                                 << "not offered"
                                 << "not offered"
                                 << "Final";
        // The second list lacks the deleted_at key, as the null patch removes it. A record without
        // the key must therefore clear a stored deletion, or the exam would stay hidden.
        QTest::newRow("deleted, then restored")
            << "" << QStringList{R"({"deleted_at":"2026-12-14T12:00:00"})", R"({"deleted_at":null})"} << "" << asFirst
            << offered << offered << "Final";
        // A number where the password text belongs makes the whole record of exam 7 unreadable.
        // Its term, though readable, must not be stored either, while exam 8 of the same list is.
        QTest::newRow("an unreadable correction beside a good one")
            << "" << QStringList{R"({"exam_password":1234,"term":"Should not arrive"})"}
            << R"({"term":"Final, corrected"})" << asFirst << offered << offered << "Final, corrected";
    }

    void correctionsReachEveryMachine()
    {
        QFETCH(QString, extendedTo);
        QFETCH(QStringList, midterm);
        QFETCH(QString, final);
        QFETCH(QString, stored);
        QFETCH(QString, user1);
        QFETCH(QString, user2);
        QFETCH(QString, finalTerm);

        // The first answer holds both exams unpatched, which gives the later syncs an existing row
        // to correct.
        SchoolServerFixture fixture({{"exams", examsWith({}, {})}});
        waitForTask(ClassListDao::instance().insertClassList(
            JsonRecords::parseList<ClassListModel>(R"([{"id":5,"name":"Biology"}])")));
        ExamRepository repository;
        waitForTask(repository.fetchAndStoreExamsLocally());
        // Saved after the first sync and before the corrections, so each correction meets an
        // extension that is already stored.
        if (!extendedTo.isEmpty())
            QVERIFY(waitForTask(ExamAttemptDao::instance().saveEnd(7, 1, extendedTo.toStdString())));

        // Gathers over all syncs of the row, so an unreadable record reported twice would be
        // noticed by the count below.
        std::vector<UnreadableRecord> unreadable;
        for (const QString &patch : midterm) {
            // The new answer must be in place before the fetch, which would otherwise get the
            // previous list again.
            fixture.server().answerWith(SchoolServer::endpointOf("exams"), 200, examsWith(patch, final));
            // The callback holds a reference to a local; that works because waitForTask finishes
            // the sync before the variable goes out of scope.
            waitForTask(repository.fetchAndStoreExamsLocally([&unreadable](const StoreCount &count) {
                unreadable.insert(unreadable.end(), count.unreadable.begin(), count.unreadable.end());
            }));
        }

        QCOMPARE(row(fixture.database(), "SELECT term, end_date_time, time_limit, time_limit_extension, exam_password, "
                                         "reopen_password, extension_password, deleted_at FROM exams WHERE id = 7"),
                 stored);
        // The row was first stored without these columns, so NULL here means that no later sync
        // wrote them.
        QCOMPARE(row(fixture.database(), "SELECT exam_status_id, transmission_status_id, minutes_used FROM exams "
                                         "WHERE id = 7"),
                 QStringLiteral("NULL|NULL|NULL"));
        QCOMPARE(shownTo(1), user1);
        QCOMPARE(shownTo(2), user2);
        QCOMPARE(row(fixture.database(), "SELECT term FROM exams WHERE id = 8"), finalTerm);
        // The unreadable correction is named, as every record the sync leaves out.
        QCOMPARE(unreadable.size(), final.isEmpty() ? std::size_t(0) : std::size_t(1));
        // Guards front() for the rows in which nothing was unreadable.
        if (!unreadable.empty())
            QCOMPARE(unreadable.front().id, std::optional<std::int64_t>(7));
    }

    // A file of the version before attempts: exam 7 taken and delivered by
    // user 1, exam 8 taken by users 1 and 2 and waiting, exam 9 marked taken
    // without any answer, exam 10 never taken. The state in the exams rows
    // becomes the attempts of the students with answers.
    void aFileOfTheVersionBeforeKeepsEveryAnswer()
    {
        ProcessServices services;
        SchoolServerFixture fixture({});
        TestDatabase &database = fixture.database();
        // Without this table the file looks as it did before attempts existed, which is what makes
        // the next opening build them from the exams rows.
        database.execute("DROP TABLE exam_attempts");
        database.execute("INSERT INTO class_list (id, name) VALUES (5, 'Biology')");
        // Status 1 with transmission 1 is taken and delivered, 1 with 0 is taken and waiting, and
        // NULLs are an exam not taken. Exam 8 gets its own minutes and end, so a mix-up between
        // rows would show.
        database.execute(
            "INSERT INTO exams (id, classlist_id, term, start_date_time, end_date_time, minutes_used, exam_status_id, "
            "transmission_status_id) VALUES "
            "(7, 5, 'Midterm', '2026-12-15T08:00:00', '2026-12-15T09:00:00', 20, 1, 1), "
            "(8, 5, 'Final', '2026-12-15T08:00:00', '2026-12-15T09:10:00', 25, 1, 0), "
            "(9, 5, 'Quiz', '2026-12-15T08:00:00', '2026-12-15T09:00:00', NULL, 1, 0), "
            "(10, 5, 'Essay', '2026-12-15T08:00:00', '2026-12-15T09:00:00', NULL, NULL, NULL)");
        // The item ids are the exam ids times ten, to be matched by eye with the answers below.
        database.execute("INSERT INTO exam_items (id, exam_id) VALUES (70, 7), (80, 8), (90, 9), (100, 10)");
        // These three answers decide who gets an attempt: user 1 for exams 7 and 8, user 2 for
        // exam 8. Exams 9 and 10 have none.
        database.execute("INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) VALUES "
                         "(1, 5, 7, 70, 'a'), (1, 5, 8, 80, 'b'), (2, 5, 8, 80, 'c')");
        // Exam 7 was delivered, so user 1 also holds a receipt for it.
        waitForTask(AnswerReceiptDao::instance().save(AnswerReceipt::of(7, 1, "[...]", 1)));
        // Closing is needed because the attempts are built when the file is opened; the query that
        // follows opens it again.
        DatabaseHelper::instance().closeDatabase();

        // The next start.
        QCOMPARE(database.rowsOf("SELECT exam_id, user_id, exam_status_id, transmission_status_id, minutes_used, "
                                 "end_date_time FROM exam_attempts ORDER BY exam_id, user_id"),
                 (std::vector<std::string>{"7|1|1|1|20|2026-12-15T09:00:00", "8|1|1|0|25|2026-12-15T09:10:00",
                                           "8|2|1|0|25|2026-12-15T09:10:00"}));
        // Returns a label for the first rule that holds, tested in the order start, resubmit,
        // submitted.
        const auto cardOf = [](std::int64_t examId, std::int64_t userId) {
            for (const ExamModel &exam : waitForTask(ExamRepository().getExams(5, userId))) {
                if (exam.id != examId)
                    continue;
                const ExamCardRules rules = rulesFor(exam, Clock::now());
                return rules.offersStart()      ? QStringLiteral("Start Exam")
                       : rules.offersResubmit() ? QStringLiteral("Resubmit, waiting")
                       : rules.showsSubmitted() ? QStringLiteral("Submitted")
                                                : QStringLiteral("nothing");
            }
            return QStringLiteral("not listed");
        };
        QCOMPARE(cardOf(7, 1), QStringLiteral("Submitted"));
        QCOMPARE(cardOf(8, 1), QStringLiteral("Resubmit, waiting"));
        QCOMPARE(cardOf(8, 2), QStringLiteral("Resubmit, waiting"));
        // User 2 has no attempt at exam 7, so user 1's delivered one does not close it to them;
        // the same goes for user 3 and exam 8.
        QCOMPARE(cardOf(7, 2), QStringLiteral("Start Exam"));
        QCOMPARE(cardOf(8, 3), QStringLiteral("Start Exam"));
        // Nobody answered exam 9: there is nothing to send, and it is anyone's to take.
        QCOMPARE(cardOf(9, 1), QStringLiteral("Start Exam"));
        QCOMPARE(cardOf(10, 1), QStringLiteral("Start Exam"));

        // The waiting answers go once; what was delivered does not go again.
        const auto outcomes = waitForTask(AnswerCourier::deliverWaiting());
        // Outcomes are grouped by exam: one for exam 8 holds two receipts, one per student, and
        // the server counts two submissions.
        QCOMPARE(outcomes.size(), std::size_t(1));
        QCOMPARE(outcomes.front().examId, std::int64_t(8));
        QCOMPARE(outcomes.front().receipts.size(), std::size_t(2));
        QCOMPARE(fixture.server().submissions().size(), std::size_t(2));
        // A second run finds nothing waiting, and the count on the server stays at two.
        QVERIFY(waitForTask(AnswerCourier::deliverWaiting()).empty());
        QCOMPARE(fixture.server().submissions().size(), std::size_t(2));

        // Opened again, nothing is brought along a second time.
        DatabaseHelper::instance().closeDatabase();
        QCOMPARE(database.rowsOf("SELECT COUNT(*) FROM exam_attempts"), std::vector<std::string>{"3"});
    }

    // The school deleted the exam after the student took it: it leaves the
    // list, but its answers still go, and staff still see them waiting.
    void aDeletedExamsAnswersStillGo()
    {
        ProcessServices services;
        SchoolServerFixture fixture({});
        TestDatabase &database = fixture.database();
        // The deletion is the reason the exam is not listed; the answers and the attempt are added
        // normally, as if it had been taken earlier.
        database.execute("INSERT INTO exams (id, classlist_id, term, deleted_at) VALUES (7, 5, 'Midterm', "
                         "'2026-12-14T12:00:00')");
        database.execute("INSERT INTO exam_items (id, exam_id) VALUES (70, 7)");
        database.execute("INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) VALUES "
                         "(1, 5, 7, 70, 'kept')");
        // Taken and then pending is the state that counts as waiting. Both calls must succeed,
        // which shows that a deleted exam still accepts changes to its attempts.
        QVERIFY(waitForTask(ExamAttemptDao::instance().markTaken(7, 1)));
        QVERIFY(waitForTask(ExamAttemptDao::instance().setTransmissionStatus(7, 1, TransmissionStatus::pending)));
        QCOMPARE(shownTo(1), QStringLiteral("not offered"));

        // Has to be checked before the delivery, which empties this list, as the last line of the
        // test confirms.
        QCOMPARE(waitForTask(ExamAttemptDao::instance().waitingAttempts()).size(), std::size_t(1));
        const auto outcomes = waitForTask(AnswerCourier::deliverWaiting());
        QCOMPARE(outcomes.size(), std::size_t(1));
        QCOMPARE(outcomes.front().kind, AnswerCourier::Outcome::Kind::Delivered);
        QCOMPARE(fixture.server().submissions().size(), std::size_t(1));
        QVERIFY(waitForTask(ExamAttemptDao::instance().waitingAttempts()).empty());
    }
};

// Guiless means a QCoreApplication, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestExamAttempts)
#include "test_exam_attempts.moc"
