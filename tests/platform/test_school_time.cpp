#include "blocs/api/api_bloc.h"
#include "blocs/exam_timer/exam_timer_bloc.h"
#include "data/database/database_helper.h"
#include "data/database/exam_dao.h"
#include "data/models/json_records.h"
#include "data/repositories/exam_repository.h"
#include "platform/clock.h"
#include "platform/http/http_date.h"
#include "platform/process_services.h"
#include "platform/school_clock.h"
#include "screens/exam_list/components/exam_card_rules.h"
#include "support/console_capture.h"
#include "support/fake_clock.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QTest>

#include <chrono>
#include <optional>

namespace {

const QDate ExamDay(2026, 12, 16);
constexpr qint64 Minute = 60'000;
constexpr qint64 Hour = 60 * Minute;
constexpr qint64 Day = 24 * Hour;

QDateTime onExamDay(int hour, int minute, int second = 0, int millisecond = 0)
{
    return QDateTime(ExamDay, QTime(hour, minute, second, millisecond));
}

std::chrono::system_clock::time_point timePointOf(const QDateTime &time)
{
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

// Exams of class 5, each a window of local times: one that ended two hours
// before the school's 08:30, today's, and tomorrow's.
std::vector<ExamModel> examsAroundTheDay()
{
    return JsonRecords::parseList<ExamModel>(
        R"([{"id":1,"classlist_id":5,"start_date_time":"2026-12-16T06:00:00","end_date_time":"2026-12-16T06:30:00"},)"
        R"({"id":2,"classlist_id":5,"start_date_time":"2026-12-16T08:00:00","end_date_time":"2026-12-16T09:00:00",)"
        R"("time_limit_extension":10,"extension_password":"Open-Sesame"},)"
        R"({"id":3,"classlist_id":5,"start_date_time":"2026-12-17T08:00:00","end_date_time":"2026-12-17T09:00:00"}])");
}

QList<int> examsOpenNow()
{
    QList<int> open;
    for (const ExamModel &exam : examsAroundTheDay()) {
        if (rulesFor(exam, Clock::now()).insideWindow)
            open << static_cast<int>(exam.id);
    }
    return open;
}

QString timerText(const ExamTimerBloc &bloc)
{
    const auto *remaining = std::get_if<TimeRemainingState>(&bloc.state());
    return remaining ? QStringLiteral("%1:%2").arg(remaining->minutes).arg(remaining->seconds, 2, 10, QLatin1Char('0'))
                     : QStringLiteral("<not running>");
}

// A simulated answer of a server whose clock runs `offset` ahead of the
// elapsed clock: stamped at `stampedAt`, truncated to its second.
struct Answer {
    qint64 sent;
    qint64 stampedAt;
    qint64 received;
};

} // namespace

Q_DECLARE_METATYPE(Answer)

class TestSchoolTime final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client, as start-up owns it
    std::unique_ptr<SchoolServerFixture> m_fixture;

    // Syncs against the stand-in server, whose clock says `serverTime`.
    void syncWithServerAt(const QDateTime &serverTime)
    {
        m_fixture->server().setDate(timePointOf(serverTime));
        ApiBloc bloc;
        bloc.add(SyncApiToLocalEvent{});
        QVERIFY(QTest::qWaitFor([&bloc] { return ApiBloc::hasEnded(bloc.state()); }, 20000));
        QCOMPARE(qs(ApiBloc::textOf(bloc.state())), QStringLiteral("Synced"));
    }

    // The app ends and starts again: what it knew of the school's clock
    // comes back from the store only.
    void restartTheApp()
    {
        Clock::schoolClock().forget();
        DatabaseHelper::instance().closeDatabase();
        waitForTask(DatabaseHelper::instance().open());
    }

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<SchoolServerFixture>(std::map<std::string, std::string>{}); }

    void cleanup()
    {
        m_fixture.reset();
        FakeClock::useRealTime();
    }

    void httpDates_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QDateTime>("expected"); // invalid: not read

        const QDateTime sample(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
        QTest::newRow("the preferred form") << "Sun, 06 Nov 1994 08:49:37 GMT" << sample;
        QTest::newRow("a leap day")
            << "Thu, 29 Feb 2024 23:59:59 GMT" << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC);
        QTest::newRow("weekday contradicts the date") << "Mon, 06 Nov 1994 08:49:37 GMT" << QDateTime();
        QTest::newRow("another zone") << "Sun, 06 Nov 1994 08:49:37 CET" << QDateTime();
        QTest::newRow("obsolete RFC 850 form") << "Sunday, 06-Nov-94 08:49:37 GMT" << QDateTime();
        QTest::newRow("asctime form") << "Sun Nov  6 08:49:37 1994" << QDateTime();
        QTest::newRow("no such day") << "Sat, 31 Nov 1994 08:49:37 GMT" << QDateTime();
        QTest::newRow("hour 24") << "Sun, 06 Nov 1994 24:00:00 GMT" << QDateTime();
        QTest::newRow("signs in the digits") << "Sun, +6 Nov 1994 08:49:37 GMT" << QDateTime();
        // Found by fuzzing: a minus sign made the year negative, and 6 November
        // of the year -998 falls on a Sunday.
        QTest::newRow("a minus sign in the year") << "Sun, 06 Nov -998 08:49:37 GMT" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }

    void httpDates()
    {
        QFETCH(QString, header);
        QFETCH(QDateTime, expected);
        const std::optional<qint64> read = millisecondsOfHttpDate(header.toStdString());
        QCOMPARE(read.has_value(), expected.isValid());
        if (read)
            QCOMPARE(*read, expected.toMSecsSinceEpoch());
    }

    // Whole-second Date headers still pin the server's clock well: answers
    // stamped at different fractions of a second narrow it down together.
    void answersNarrowTheServersClock_data()
    {
        QTest::addColumn<qint64>("serverOffset"); // the server's clock minus the elapsed clock
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<qint64>("worstError");

        const qint64 offset = 1'797'000'000'000 + 437; // some afternoon, and a fraction of a second
        QTest::newRow("one quick answer: within half a second")
            << offset << QList<Answer>{{10'000, 10'020, 10'040}} << qint64(500);
        QTest::newRow("nine quick answers at various fractions: within 100 ms")
            << offset << QList<Answer>{{10'000, 10'010, 10'020}, {10'130, 10'140, 10'150}, {10'260, 10'270, 10'280},
                                       {10'390, 10'400, 10'410}, {10'520, 10'530, 10'540}, {10'650, 10'660, 10'670},
                                       {10'780, 10'790, 10'800}, {10'910, 10'920, 10'930}, {11'040, 11'050, 11'060}}
            << qint64(100);
        QTest::newRow("a slow answer among quick ones does no harm")
            << offset << QList<Answer>{{10'000, 10'010, 10'020}, {10'100, 10'200, 40'000}, {10'550, 10'560, 10'570}}
            << qint64(500);
    }

    void answersNarrowTheServersClock()
    {
        QFETCH(qint64, serverOffset);
        QFETCH(QList<Answer>, answers);
        QFETCH(qint64, worstError);

        SchoolClock clock;
        for (const Answer &answer : answers) {
            const qint64 stamped = answer.stampedAt + serverOffset;
            clock.observeServerDate(stamped - stamped % 1000, answer.sent, answer.received, QStringLiteral("boot"));
        }
        const qint64 later = 3'600'000;
        const qint64 schoolTime = clock.nowMilliseconds(0, later, QStringLiteral("boot"));
        QVERIFY2(std::abs(schoolTime - (later + serverOffset)) <= worstError,
                 qPrintable(QString::number(schoolTime - (later + serverOffset))));
    }

    void aServerWhoseClockWasSetMeanwhile()
    {
        // Answers that cannot both be right: the newest holds.
        SchoolClock clock;
        clock.observeServerDate(1'000'000, 0, 10, QStringLiteral("boot"));
        clock.observeServerDate(5'000'000, 100, 110, QStringLiteral("boot"));
        QVERIFY(std::abs(clock.nowMilliseconds(0, 1110, QStringLiteral("boot")) - 5'001'000) <= 1000);
    }

    void unchangedAnswersTellTheTimeToo()
    {
        // A server that answers "unchanged" (304) on the second sync: those
        // answers alone must still set the school's time.
        m_fixture->server().setGzipAndEtags(true);
        FakeClock::setNow(onExamDay(8, 30));
        syncWithServerAt(onExamDay(8, 30));
        Clock::schoolClock().forget();
        int unchanged = 0;
        m_fixture->server().setDate(timePointOf(onExamDay(10, 0)));
        ApiBloc bloc;
        bloc.setProgressListener(
            [&unchanged](std::string_view, const StoreCount &count) { unchanged += count.unchanged; });
        bloc.add(SyncApiToLocalEvent{});
        QVERIFY(QTest::qWaitFor([&bloc] { return ApiBloc::hasEnded(bloc.state()); }, 20000));
        QCOMPARE(qs(ApiBloc::textOf(bloc.state())), QStringLiteral("Synced"));
        QCOMPARE(unchanged, 9);
        QVERIFY2(std::abs(Clock::now().msecsTo(onExamDay(10, 0))) < Minute, qPrintable(Clock::now().toString()));
    }

    void windowDecisionsFollowSchoolTime_data()
    {
        // The school's server says 08:30; the device's clock is `shift` off.
        QTest::addColumn<bool>("synced");
        QTest::addColumn<qint64>("shift");
        QTest::addColumn<QList<int>>("open");
        QTest::addColumn<QString>("countdown");   // today's exam, opened now
        QTest::addColumn<QString>("consoleSays"); // about the device clock; empty: nothing

        const QList<int> today{2};
        QTest::newRow("clocks agree") << true << qint64(0) << today << "30:00"
                                      << "";
        QTest::newRow("device 1 min ahead: not worth a word") << true << Minute << today << "30:00"
                                                              << "";
        QTest::newRow("device 150 min back") << true << -150 * Minute << today << "30:00"
                                             << "The device clock is 2 h 30 min 0 s behind the school's server";
        QTest::newRow("device 150 min ahead") << true << 150 * Minute << today << "30:00"
                                              << "The device clock is 2 h 29 min 59 s ahead of the school's server";
        QTest::newRow("device a day back") << true << -Day << today << "30:00"
                                           << "24 h 0 min 0 s behind";
        QTest::newRow("device a day ahead") << true << Day << today << "30:00"
                                            << "23 h 59 min 59 s ahead of";
        // Without any sync the device clock is all there is.
        QTest::newRow("never synced, device 150 min back") << false << -150 * Minute << QList<int>{1} << "180:00"
                                                           << "";
        QTest::newRow("never synced, device a day ahead") << false << Day << QList<int>{3} << "-1410:00"
                                                          << "";
    }

    void windowDecisionsFollowSchoolTime()
    {
        QFETCH(bool, synced);
        QFETCH(qint64, shift);
        QFETCH(QList<int>, open);
        QFETCH(QString, countdown);
        QFETCH(QString, consoleSays);

        FakeClock::setNow(onExamDay(8, 30).addMSecs(shift));
        ConsoleCapture console;
        if (synced)
            syncWithServerAt(onExamDay(8, 30));
        QCOMPARE(examsOpenNow(), open);

        const QStringList skewLines = console.lines().filter(QStringLiteral("device clock"));
        if (consoleSays.isEmpty()) {
            QCOMPARE(skewLines, QStringList());
        } else {
            QCOMPARE(skewLines.size(), 1);
            QVERIFY2(skewLines.front().contains(consoleSays), qPrintable(skewLines.front()));
        }

        ExamTimerBloc timer(1);
        timer.add(ExamTimerStart{examsAroundTheDay()[1]});
        QCOMPARE(timerText(timer), countdown);
    }

    void schoolTimeAcrossStartsAndReboots()
    {
        // Synced once with the device clock 150 minutes back.
        FakeClock::setNow(onExamDay(6, 0));
        syncWithServerAt(onExamDay(8, 30));
        // The Date header counts whole seconds: the middle of that second.
        const QDateTime schoolAtSync = onExamDay(8, 30, 0, 500);
        QCOMPARE(Clock::now(), schoolAtSync);

        // Started again in the same boot, offline: the stored reading holds.
        FakeClock::advance(10 * Minute);
        restartTheApp();
        QCOMPARE(Clock::now(), schoolAtSync.addMSecs(10 * Minute));
        QCOMPARE(examsOpenNow(), QList<int>{2});

        // Rebooted without a sync: the device clock, but never before the
        // latest school time seen.
        FakeClock::reboot(QStringLiteral("the next boot"));
        restartTheApp();
        QCOMPARE(Clock::now(), schoolAtSync);
        FakeClock::advance(Minute);
        QCOMPARE(Clock::now(), schoolAtSync.addMSecs(Minute));
        FakeClock::moveDeviceClock(Day);
        QCOMPARE(Clock::now(), Clock::deviceNow());
    }

    void theExtensionRunsFromSchoolTime()
    {
        FakeClock::setNow(onExamDay(6, 0)); // the device 150 minutes back
        syncWithServerAt(onExamDay(8, 30));
        waitForTask(ExamDao::instance().insertExams(JsonRecords::parseList<ExamModel>(
            R"([{"id":7,"classlist_id":5,"start_date_time":"2026-12-16T08:00:00",)"
            R"("end_date_time":"2026-12-16T08:20:00","time_limit_extension":10,"extension_password":"x"}])")));
        ExamRepository repository;
        QVERIFY(waitForTask(repository.extendExam(7, 1, 10)));
        const std::optional<ExamModel> stored = waitForTask(ExamDao::instance().getExam(7, 1));
        QVERIFY(stored);
        QCOMPARE(qs(stored->endDateTime), QStringLiteral("2026-12-16T08:40:00.500"));
    }
};

QTEST_GUILESS_MAIN(TestSchoolTime)
#include "test_school_time.moc"
