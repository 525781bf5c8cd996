#include "blocs/exam_timer/exam_timer_bloc.h"
#include "data/database/exam_dao.h"
#include "data/models/json_records.h"
#include "platform/clock.h"
#include "support/bloc_states.h"
#include "support/exam_attempts.h"
#include "support/fake_clock.h"
#include "support/test_database.h"
#include "support/test_helpers.h"
#include "support/tickers.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace {

const QDate ExamDay(2026, 12, 16);
// The signed-in student.
constexpr std::int64_t Student = 3;

// Exam 7 as the server sends it: open 08:00 to 09:00 on the exam day, with
// a 10-minute extension behind a password unless the fields say otherwise.
ExamModel exam(const std::string &moreFields = {})
{
    std::string json = R"([{"id":7,"classlist_id":5,"term":"Midterm","start_date_time":"2026-12-16T08:00:00",)"
                       R"("end_date_time":"2026-12-16T09:00:00","time_limit":60,"time_limit_extension":10,)"
                       R"("extension_password":"Open-Sesame")";
    // The extra fields are raw JSON without a leading comma. They follow the defaults, so a field
    // such as "end_date_time":null then occurs twice in the object, and the tests count on the
    // later one winning.
    if (!moreFields.empty())
        json += "," + moreFields;
    json += "}]";
    return JsonRecords::parseList<ExamModel>(json).front();
}

void storeExam(const ExamModel &record)
{
    // Waits for the insert, so the row is there when the test goes on.
    waitForTask(ExamDao::instance().insertExams({record}));
}

void setNow(int hour, int minute, int second = 0)
{
    FakeClock::setNow(QDateTime(ExamDay, QTime(hour, minute, second)));
}

// A second passes, and the tick that comes with it.
void tick(ExamTimerBloc &bloc, int times = 1)
{
    for (int i = 0; i < times; ++i) {
        FakeClock::advance(1000);
        tickNow(&bloc);
    }
}

} // namespace

class TestExamTimerBloc final : public QObject {
    Q_OBJECT

    std::optional<TestDatabase> m_database;

    // What the student's attempt holds of the column, or the exams row's
    // value where the attempt has none.
    QString stored(const std::string &column) { return ExamAttempts::effectiveColumnOf(*m_database, Student, column); }

    // The exams row as the school sent it: the student's writes never land there.
    void verifySchoolRowUntouched()
    {
        const auto rows = m_database->rowsOf("SELECT end_date_time, minutes_used FROM exams WHERE id = 7");
        if (!rows.empty())
            QCOMPARE(rows, std::vector<std::string>{"2026-12-16T09:00:00|NULL"});
    }

private Q_SLOTS:
    void init()
    {
        // The database comes first, since the exam is stored in it. Qt Test calls init and cleanup
        // around every data row, so no row sees what another one wrote.
        m_database.emplace();
        storeExam(exam());
    }

    void cleanup()
    {
        FakeClock::useRealTime();
        m_database.reset();
    }

    void countdown_data()
    {
        // The exam runs 08:00 to 09:00. The container starts at `now`, is
        // ticked `ticks` times, then once more; the states of the start and
        // of that last tick, whether it still ticks, and the minutes used
        // stored at the end ("NULL": never written).
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QStringList>("atStart");
        QTest::addColumn<QStringList>("atLastTick");
        QTest::addColumn<bool>("ticking");
        QTest::addColumn<QString>("minutesUsed");

        QTest::newRow("a tick reaches 15:00")
            << QTime(8, 44) << 59 << QStringList{"16:00"} << QStringList{"FifteenMinutes", "15:00"} << true << "45";
        QTest::newRow("started at 15:00")
            << QTime(8, 45) << 0 << QStringList{"15:00"} << QStringList{"14:59"} << true << "46";
        QTest::newRow("15:01 at start, to the second")
            << QTime(8, 44, 59) << 0 << QStringList{"15:01"} << QStringList{"FifteenMinutes", "15:00"} << true << "45";
        QTest::newRow("a tick reaches 0:00")
            << QTime(8, 59) << 59 << QStringList{"1:00"} << QStringList{"TimeRanOut", "0:00"} << true << "60";
        QTest::newRow("the tick after 0:00 stops")
            << QTime(8, 59) << 60 << QStringList{"1:00"} << QStringList{"Initial"} << false << "60";
        QTest::newRow("end 59 s ahead: runs out at the end")
            << QTime(8, 59, 1) << 58 << QStringList{"0:59"} << QStringList{"TimeRanOut", "0:00"} << true << "60";
        QTest::newRow("a part-second left counts whole")
            << QTime(8, 59, 59, 400) << 0 << QStringList{"0:01"} << QStringList{"TimeRanOut", "0:00"} << true << "60";
        QTest::newRow("end 30 s past, truncated toward zero")
            << QTime(9, 0, 30) << 0 << QStringList{"0:00"} << QStringList{"Initial"} << false << "NULL";
        QTest::newRow("end 5 min past")
            << QTime(9, 5) << 0 << QStringList{"-5:00"} << QStringList{"Initial"} << false << "NULL";
    }

    void countdown()
    {
        QFETCH(QTime, now);
        QFETCH(int, ticks);
        QFETCH(QStringList, atStart);
        QFETCH(QStringList, atLastTick);
        QFETCH(bool, ticking);
        QFETCH(QString, minutesUsed);

        FakeClock::setNow(QDateTime(ExamDay, now));
        ExamTimerBloc bloc(Student);
        StateLog states(bloc);
        bloc.add(ExamTimerStart{exam()});
        QCOMPARE(states.take(), atStart);
        QVERIFY(bloc.isTicking());
        tick(bloc, ticks);
        states.take();
        tick(bloc);
        QCOMPARE(states.take(), atLastTick);
        QCOMPARE(bloc.isTicking(), ticking);
        QCOMPARE(stored("minutes_used"), minutesUsed);
    }

    void everyTickWritesTheMinutesUsedSinceTheWindowOpened()
    {
        setNow(8, 14);
        ExamTimerBloc bloc(Student);
        bloc.add(ExamTimerStart{exam()});
        tick(bloc, 60);
        QCOMPARE(describe(bloc.state()), QStringLiteral("45:00"));
        QCOMPARE(stored("minutes_used"), QStringLiteral("15"));
        tick(bloc);
        QCOMPARE(describe(bloc.state()), QStringLiteral("44:59"));
        QCOMPARE(stored("minutes_used"), QStringLiteral("16"));
    }

    void reopeningKeepsTheWholeMinutesUntilTheEnd()
    {
        // First visit from 08:30 to 08:36, as the clock runs.
        setNow(8, 30);
        {
            ExamTimerBloc firstVisit(Student);
            firstVisit.add(ExamTimerStart{exam()});
            QCOMPARE(describe(firstVisit.state()), QStringLiteral("30:00"));
            tick(firstVisit, 6 * 60);
            QCOMPARE(describe(firstVisit.state()), QStringLiteral("24:00"));
        }
        QCOMPARE(stored("minutes_used"), QStringLiteral("36"));

        // Reopened at once, with the record as stored now.
        const std::optional<ExamModel> reread = waitForTask(ExamDao::instance().getExam(7, Student));
        QVERIFY(reread);
        QCOMPARE(reread->minutesUsed.value_or(-1), std::int64_t(36));
        ExamTimerBloc secondVisit(Student);
        StateLog states(secondVisit);
        secondVisit.add(ExamTimerStart{*reread});
        QCOMPARE(states.take(), QStringList{"24:00"});
        QVERIFY(secondVisit.isTicking());
    }

    void examWithoutAReadableEndTimeDoesNotStart_data()
    {
        QTest::addColumn<QString>("endField");
        QTest::newRow("no end time") << R"("end_date_time":null)";
        QTest::newRow("not a date") << R"("end_date_time":"soon")";
    }

    void examWithoutAReadableEndTimeDoesNotStart()
    {
        QFETCH(QString, endField);
        setNow(8, 30);
        ExamTimerBloc bloc(Student);
        StateLog states(bloc);
        bloc.add(ExamTimerStart{exam(endField.toStdString())});
        QCOMPARE(states.take(), QStringList());
        QVERIFY(!bloc.isTicking());
    }

    void extensionGranted_data()
    {
        QTest::addColumn<bool>("rowStored");
        QTest::addColumn<QString>("storedEnd");
        // Granted at 09:00:01, a second after the time-out: ten minutes from then.
        QTest::newRow("end time moved in the table") << true << "2026-12-16T09:10:01";
        // The countdown does not depend on the write.
        QTest::newRow("exam row gone") << false << "<no row>";
    }

    void extensionGranted()
    {
        QFETCH(bool, rowStored);
        QFETCH(QString, storedEnd);
        if (!rowStored)
            m_database->execute("DELETE FROM exams WHERE id = 7");

        setNow(8, 59);
        ExamTimerBloc bloc(Student);
        StateLog states(bloc);
        bloc.add(ExamTimerStart{exam()});
        tick(bloc, 61); // to 0:00, and stopped
        QVERIFY(!bloc.isTicking());
        states.take();

        bloc.add(ExamTimerExtend{exam(), "Open-Sesame"});
        // Granted once the disk has answered the write of the end.
        QTRY_COMPARE(bloc.handlersRunning(), 0);
        // The extension replaces the time left.
        QCOMPARE(states.take(), (QStringList{"ExtensionSuccess", "10:00"}));
        QCOMPARE(stored("end_date_time"), storedEnd);
        verifySchoolRowUntouched();
        QVERIFY(bloc.isTicking());
        tick(bloc);
        QCOMPARE(states.take(), QStringList{"9:59"});
        if (rowStored)
            QCOMPARE(stored("minutes_used"), QStringLiteral("51")); // |9 - 60|, the window as given at start

        // Run out again: the one request is spent.
        tick(bloc, 9 * 60 + 60);
        QVERIFY(!bloc.isTicking());
        states.take();
        bloc.add(ExamTimerExtend{exam(), "Open-Sesame"});
        QCOMPARE(states.take(), QStringList());
        QVERIFY(!bloc.isTicking());
    }

    // On a shared computer each student's extension is their own: another
    // student of the same exam meets the school's end, and the minutes used
    // are each student's own.
    void anExtensionMovesOnlyItsStudentsEnd()
    {
        setNow(8, 59);
        ExamTimerBloc first(Student);
        first.add(ExamTimerStart{exam()});
        tick(first, 61);
        first.add(ExamTimerExtend{exam(), "Open-Sesame"});
        QTRY_VERIFY(first.isTicking());

        const std::int64_t other = Student + 1;
        const std::optional<ExamModel> theirs = waitForTask(ExamDao::instance().getExam(7, other));
        const std::optional<ExamModel> mine = waitForTask(ExamDao::instance().getExam(7, Student));
        QVERIFY(theirs && mine);
        QCOMPARE(qs(theirs->endDateTime), QStringLiteral("2026-12-16T09:00:00"));
        QCOMPARE(qs(mine->endDateTime), QStringLiteral("2026-12-16T09:10:01"));
        QCOMPARE(theirs->minutesUsed, std::nullopt);

        ExamTimerBloc second(other);
        StateLog states(second);
        second.add(ExamTimerStart{*theirs});
        QCOMPARE(states.take(), QStringList{"0:00"});
        ExamTimerBloc again(Student);
        StateLog mineAgain(again);
        again.add(ExamTimerStart{*mine});
        QCOMPARE(mineAgain.take(), QStringList{"10:00"});
    }

    void extensionRefused_data()
    {
        QTest::addColumn<QString>("examFields");
        QTest::addColumn<QString>("typed");
        QTest::newRow("no extension set up") << R"("time_limit_extension":null)"
                                             << "Open-Sesame";
        QTest::newRow("extension of 0") << R"("time_limit_extension":0)"
                                        << "Open-Sesame";
        QTest::newRow("no extension password") << R"("extension_password":null)"
                                               << "";
        QTest::newRow("case differs") << ""
                                      << "open-sesame";
        QTest::newRow("trailing space") << ""
                                        << "Open-Sesame ";
    }

    void extensionRefused()
    {
        QFETCH(QString, examFields);
        QFETCH(QString, typed);
        setNow(9, 0);
        const ExamModel record = exam(examFields.toStdString());
        ExamTimerBloc bloc(Student);
        StateLog states(bloc);
        bloc.add(ExamTimerStart{record});
        tick(bloc); // stopped at 0:00
        states.take();

        bloc.add(ExamTimerExtend{record, typed.toStdString()});
        QCOMPARE(states.take(), QStringList{"ExtendError"});
        QVERIFY(!bloc.isTicking());
        QCOMPARE(stored("end_date_time"), QStringLiteral("2026-12-16T09:00:00"));

        // A refused request spends the one request too: the right password
        // afterwards is not even answered.
        bloc.add(ExamTimerExtend{exam(), "Open-Sesame"});
        QCOMPARE(states.take(), QStringList());
        QVERIFY(!bloc.isTicking());
        QCOMPARE(bloc.minutesRemaining(), 0);
    }

    void pausesAndClockJumps_data()
    {
        // The exam runs 08:00 to 09:00. The countdown starts at `start`; then
        // the process stands still for `pause` seconds (a closed lid, a
        // debugger) or someone moves the device clock by `jump` seconds, and
        // a second later the next tick comes; then one more tick.
        QTest::addColumn<QTime>("start");
        QTest::addColumn<int>("pause");
        QTest::addColumn<int>("jump");
        QTest::addColumn<QStringList>("atNextTick");
        QTest::addColumn<QStringList>("atTickAfter");

        QTest::newRow("a pause of 60 s is caught up")
            << QTime(8, 30) << 60 << 0 << QStringList{"28:59"} << QStringList{"28:58"};
        QTest::newRow("device clock 150 min back")
            << QTime(8, 30) << 0 << -150 * 60 << QStringList{"29:59"} << QStringList{"29:58"};
        QTest::newRow("device clock a day ahead")
            << QTime(8, 30) << 0 << 24 * 3600 << QStringList{"29:59"} << QStringList{"29:58"};
        QTest::newRow("a pause over 15:00 announces it once")
            << QTime(8, 44, 30) << 60 << 0 << QStringList{"FifteenMinutes", "14:29"} << QStringList{"14:28"};
        QTest::newRow("a pause over 0:00 times out once")
            << QTime(8, 59, 30) << 60 << 0 << QStringList{"TimeRanOut", "0:00"} << QStringList{"Initial"};
        QTest::newRow("a pause over both: the time-out only")
            << QTime(8, 44, 30) << 20 * 60 << 0 << QStringList{"TimeRanOut", "0:00"} << QStringList{"Initial"};
    }

    void pausesAndClockJumps()
    {
        QFETCH(QTime, start);
        QFETCH(int, pause);
        QFETCH(int, jump);
        QFETCH(QStringList, atNextTick);
        QFETCH(QStringList, atTickAfter);

        FakeClock::setNow(QDateTime(ExamDay, start));
        ExamTimerBloc bloc(Student);
        StateLog states(bloc);
        bloc.add(ExamTimerStart{exam()});
        states.take();
        FakeClock::pause(pause * 1000);
        FakeClock::moveDeviceClock(jump * 1000);
        tick(bloc);
        QCOMPARE(states.take(), atNextTick);
        tick(bloc);
        QCOMPARE(states.take(), atTickAfter);
    }

    void closingStopsTheTicking()
    {
        setNow(8, 30);
        ExamTimerBloc bloc(Student);
        bloc.add(ExamTimerStart{exam()});
        QVERIFY(bloc.isTicking());
        bloc.close();
        QVERIFY(!bloc.isTicking());
    }

    void containerLetGoAsTheExtensionIsGranted_data()
    {
        QTest::addColumn<bool>("dispose");
        QTest::newRow("closed") << false;
        QTest::newRow("disposed") << true;
    }

    // The screen may go on any state, also in the middle of a handler: the
    // handler finishes without starting a new ticking source or touching
    // freed memory (run under the sanitizer build).
    void containerLetGoAsTheExtensionIsGranted()
    {
        QFETCH(bool, dispose);
        setNow(9, 0);
        QPointer<ExamTimerBloc> bloc = new ExamTimerBloc(Student);
        bloc->add(ExamTimerStart{exam()});
        tick(*bloc);
        QVERIFY(!bloc->isTicking());
        QObject::connect(bloc, &BlocNotifier::stateChanged, bloc, [&bloc, dispose] {
            if (!std::holds_alternative<ExtensionSuccessState>(bloc->state()))
                return;
            if (dispose)
                bloc->dispose();
            else
                bloc->close();
        });
        bloc->add(ExamTimerExtend{exam(), "Open-Sesame"});
        if (dispose) {
            QTRY_VERIFY(!bloc); // deleted as its handler ended
            return;
        }
        QTRY_COMPARE(bloc->handlersRunning(), 0);
        QVERIFY(std::holds_alternative<ExtensionSuccessState>(bloc->state()));
        QVERIFY(!bloc->isTicking());
        delete bloc.data();
    }

    void theOneSecondTimerDrivesTheTicks()
    {
        setNow(8, 50);
        ExamTimerBloc bloc(Student);
        bloc.add(ExamTimerStart{exam()});
        // The second passes on the clocks; the timer's tick reads them.
        FakeClock::advance(1000);
        QSignalSpy changes(&bloc, &BlocNotifier::stateChanged);
        QVERIFY(changes.wait(5000));
        QCOMPARE(describe(bloc.state()), QStringLiteral("9:59"));
        QCOMPARE(stored("minutes_used"), QStringLiteral("51"));
    }
};

// Supplies a main with an event loop but no GUI, which the real timer needs. The .moc include
// below is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestExamTimerBloc)
#include "test_exam_timer_bloc.moc"
