#include "headless_sync.h"

#include "blocs/api/api_bloc.h"
#include "blocs/delivery/answer_courier.h"
#include "data/database/exam_attempt_dao.h"
#include "data/database/rescue_file.h"
#include "platform/console.h"
#include "platform/errors/failure.h"
#include "platform/settings.h"

#include <QCoro/QCoroSignal>

#include <cstdio>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether standard output and the console (standard error) are one and the
// same file or terminal: then a line the console has shown is not repeated.
bool outputIsTheConsole()
{
    struct stat output {};
    struct stat console {};
    return ::fstat(STDOUT_FILENO, &output) == 0 && ::fstat(STDERR_FILENO, &console) == 0
           && output.st_dev == console.st_dev && output.st_ino == console.st_ino;
}

void printLine(const std::string &line)
{
    // The line break is added after printableText, which would otherwise escape it to a visible
    // \n. Breaks inside the text stay escaped, so one call gives one output line.
    std::fputs((printableText(line) + "\n").c_str(), stdout);
    // Standard output into a pipe or file is usually buffered in blocks; the flush lets each line
    // appear while the command still runs.
    std::fflush(stdout);
}

// "exams: 1 rows changed, 2 already up to date, 4 not stored"; the last part
// only when some were not. "exams: unchanged since the last sync" when the
// server said so.
std::string storedLine(std::string_view table, const StoreCount &count)
{
    if (count.unchanged)
        return std::string(table) + ": unchanged since the last sync";
    std::string line = std::string(table) + ": " + std::to_string(count.stored) + " rows changed, "
                       + std::to_string(count.upToDate) + " already up to date";
    if (count.notStored() > 0)
        line += ", " + std::to_string(count.notStored()) + " not stored";
    return line;
}

// "exam 7 (Mathematics 7A): delivered, receipt 3F9A-1C2B-77D0"
std::string outcomeLine(const AnswerCourier::Outcome &outcome)
{
    std::string line = "exam " + std::to_string(outcome.examId);
    if (!outcome.className.empty())
        line += " (" + outcome.className + ")";
    switch (outcome.kind) {
    case AnswerCourier::Outcome::Kind::Delivered: {
        line += ": delivered";
        std::string codes;
        for (const AnswerReceipt &receipt : outcome.receipts)
            codes += (codes.empty() ? "" : ", ") + receipt.shortCode();
        if (!codes.empty())
            line += ", receipt " + codes;
        break;
    }
    case AnswerCourier::Outcome::Kind::NotRecorded:
        line += ": delivered, not recorded on this computer: " + outcome.reason;
        break;
    case AnswerCourier::Outcome::Kind::OnScreen:
        line += ": still waiting, it is open in the exam window";
        break;
    case AnswerCourier::Outcome::Kind::Waiting:
        line += ": still waiting, " + outcome.reason;
        break;
    }
    return line;
}

// Prints a line per exam and yields how many still wait, as the file says
// once the round is over: a delivery that could not be recorded still waits.
QCoro::Task<int> deliverAndReport()
{
    // What a failing disk kept aside goes in first, so that it is sent too.
    co_await RescueFile::mergeIntoLog();
    const std::vector<AnswerCourier::Outcome> outcomes = co_await AnswerCourier::deliverWaiting();
    for (const AnswerCourier::Outcome &outcome : outcomes)
        printLine(outcomeLine(outcome));
    std::set<std::int64_t> waiting;
    for (const ExamAttempt &attempt : co_await ExamAttemptDao::instance().waitingAttempts())
        waiting.insert(attempt.examId);
    co_return static_cast<int>(waiting.size());
}

} // namespace

QCoro::Task<int> HeadlessSync::sendPending()
{
    try {
        Settings::checkAll();
    } catch (const Failure &error) {
        printLine(error.textForm());
        co_return 1;
    }
    try {
        const int waiting = co_await deliverAndReport();
        printLine(waiting == 0 ? "No answers are waiting to be sent"
                               : "Exams still waiting to be sent: " + std::to_string(waiting));
        co_return waiting == 0 ? 0 : 1;
    } catch (const std::exception &error) {
        printLine("The waiting answers could not be read: " + textFormOf(error));
    }
    co_return 1;
}

QCoro::Task<int> HeadlessSync::run()
{
    try {
        // A missing setting is a set-up mistake: say so instead of "no connection".
        Settings::checkAll();
    } catch (const Failure &error) {
        printLine(error.textForm());
        co_return 1;
    }

    ApiBloc bloc;
    bloc.setProgressListener(
        [](std::string_view table, const StoreCount &count) { printLine(storedLine(table, count)); });
    bloc.add(SyncApiToLocalEvent{});
    while (!ApiBloc::hasEnded(bloc.state()))
        co_await qCoro(&bloc, &BlocNotifier::stateChanged);

    // The sync writes its outcome to the console itself; a terminal shows it once.
    if (!outputIsTheConsole())
        printLine(ApiBloc::textOf(bloc.state()));
    const int exitCode = std::holds_alternative<SyncedApiToLocalState>(bloc.state()) ? 0 : 1;
    try {
        co_await deliverAndReport();
    } catch (const std::exception &error) {
        printLine("The waiting answers could not be read: " + textFormOf(error));
    }
    co_return exitCode;
}
