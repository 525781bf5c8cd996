// Figures for the exam countdown: what one tick costs while the student
// answers, its write of the minutes used included.

#include "blocs/exam_timer/exam_timer_bloc.h"
#include "data/database/database_helper.h"
#include "data/database/exam_dao.h"
#include "data/models/json_records.h"
#include "platform/clock.h"
#include "support/fake_clock.h"
#include "support/tickers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

namespace {

// An exam whose end is far away, so the countdown never stops while measured.
ExamModel longExam()
{
    return JsonRecords::parseList<ExamModel>(
               R"([{"id":7,"classlist_id":5,"term":"Midterm","start_date_time":"2026-12-16T08:00:00",)"
               R"("end_date_time":"2030-12-16T09:00:00"}])")
        .front();
}

// One tick: the time left goes down a second, its state reaches the
// listeners, and the minutes used are written to the exams table (an UPDATE
// by id on a file of its own, in its own transaction).
void BM_CountdownTick(benchmark::State &state)
{
    QTemporaryDir directory;
    qputenv("VELTRA_DATA_DIR", QFile::encodeName(directory.path()));
    DatabaseHelper::instance().closeDatabase();
    const ExamModel exam = longExam();
    QCoro::waitFor(ExamDao::instance().insertExams({exam}));
    FakeClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(8, 30)));

    ExamTimerBloc bloc(1);
    bloc.add(ExamTimerStart{exam});
    for (auto _ : state) {
        FakeClock::advance(1000);
        tickNow(&bloc);
    }

    bloc.close();
    DatabaseHelper::instance().closeDatabase();
    qunsetenv("VELTRA_DATA_DIR");
}

} // namespace

BENCHMARK(BM_CountdownTick)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv); // the countdown's timer needs one
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
