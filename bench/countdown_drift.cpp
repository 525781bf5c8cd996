// How closely the exam countdown follows the real end of an exam, on the real
// clocks and the real one-second timer, for as long as an exam lasts.
//
// countdown_drift <minutes> [<minute of the device clock jump>]
//
// Starts a countdown to an end `minutes` from now, in school time read as a
// sync would (the device clock agreeing with the server at the start). At
// the given minute the device clock is moved an hour ahead and the exam is
// reopened: a second countdown starts beside the first. Pause the process
// from outside (kill -STOP, then kill -CONT) to see pauses caught up.
//
// Every tick prints the time shown against the real time left, measured on
// the real wall clock, which neither the jump nor the countdown touches; the
// summary gives the largest differences, over the whole run and over the
// ticks after the first one that follows a pause.

#include "blocs/exam_timer/exam_timer_bloc.h"
#include "data/database/database_helper.h"
#include "data/database/exam_dao.h"
#include "data/models/date_time_text.h"
#include "data/models/json_records.h"
#include "platform/clock.h"
#include "platform/school_clock.h"
#include "support/fake_clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

struct Drift {
    const char *name;
    qint64 previousTickAt = 0;
    int ticks = 0;
    double worst = 0;       // the largest |shown - real|, in seconds
    double worstSteady = 0; // the same, leaving out each first tick after a pause
    int pauses = 0;
};

ExamModel examEndingAt(const QDateTime &end)
{
    const std::string json = R"([{"id":7,"classlist_id":5,"start_date_time":")" + textOfDateTime(end.addSecs(-3600))
                             + R"(","end_date_time":")" + textOfDateTime(end) + R"("}])";
    return JsonRecords::parseList<ExamModel>(json).front();
}

void follow(ExamTimerBloc &bloc, Drift &drift, const QDateTime &realEnd)
{
    QObject::connect(&bloc, &BlocNotifier::stateChanged, &bloc, [&bloc, &drift, realEnd] {
        const auto *remaining = std::get_if<TimeRemainingState>(&bloc.state());
        if (!remaining)
            return;
        const QDateTime realNow = QDateTime::currentDateTime();
        const double real = realNow.msecsTo(realEnd) / 1000.0;
        const double shown = remaining->minutes * 60 + remaining->seconds;
        const double difference = shown - real;
        const qint64 at = realNow.toMSecsSinceEpoch();
        // A tick more than two seconds after the one before follows a pause.
        const bool afterPause = drift.previousTickAt != 0 && at - drift.previousTickAt > 2000;
        drift.previousTickAt = at;
        ++drift.ticks;
        drift.pauses += afterPause ? 1 : 0;
        drift.worst = std::max(drift.worst, std::abs(difference));
        if (!afterPause)
            drift.worstSteady = std::max(drift.worstSteady, std::abs(difference));
        if (afterPause || drift.ticks % 60 == 0)
            std::printf("%s: shown %d:%02d, real %.3f s left, difference %+.3f s%s\n", drift.name, remaining->minutes,
                        remaining->seconds, real, difference, afterPause ? " (first tick after a pause)" : "");
        std::fflush(stdout);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 60;
    const int jumpAtMinute = argc > 2 ? std::atoi(argv[2]) : minutes / 2;

    QTemporaryDir directory;
    qputenv("VELTRA_DATA_DIR", QFile::encodeName(directory.path()));
    // School time read as a sync reads it: the whole-second Date headers of
    // nine answers, from a server whose clock is the real one.
    for (int answer = 0; answer < 9; ++answer) {
        const qint64 sent = Clock::elapsedMilliseconds();
        const qint64 date = QDateTime::currentMSecsSinceEpoch() / 1000 * 1000;
        const qint64 received = Clock::elapsedMilliseconds();
        Clock::schoolClock().observeServerDate(date, sent, received, Clock::bootId());
        QThread::msleep(130);
    }
    std::printf("school time read; it differs from the real clock by %+lld ms\n",
                static_cast<long long>(Clock::now().toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()));

    const QDateTime realEnd = QDateTime::currentDateTime().addSecs(minutes * 60);
    const ExamModel exam = examEndingAt(realEnd);
    QCoro::waitFor(ExamDao::instance().insertExams({exam}));

    Drift firstVisit{"first visit"};
    Drift reopened{"reopened after the jump"};
    ExamTimerBloc first(1);
    follow(first, firstVisit, realEnd);
    first.add(ExamTimerStart{exam});

    std::unique_ptr<ExamTimerBloc> second;
    QTimer::singleShot(jumpAtMinute * 60'000, &application, [&] {
        FakeClock::moveDeviceClock(3'600'000);
        std::printf("device clock moved an hour ahead; reopening\n");
        second = std::make_unique<ExamTimerBloc>(1);
        follow(*second, reopened, realEnd);
        second->add(ExamTimerStart{exam});
    });
    // Done once both countdowns stopped.
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, &application, [&] {
        if (!first.isTicking() && second && !second->isTicking())
            QCoreApplication::quit();
    });
    done.start(1000);
    QCoreApplication::exec();

    for (const Drift *drift : {&firstVisit, &reopened})
        std::printf("%s: %d ticks, %d pauses; largest |shown - real| %.3f s, %.3f s leaving out the first tick "
                    "after each pause\n",
                    drift->name, drift->ticks, drift->pauses, drift->worst, drift->worstSteady);
    DatabaseHelper::instance().closeDatabase();
    return 0;
}
