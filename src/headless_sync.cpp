#include "headless_sync.h"

#include "blocs/api/api_bloc.h"
#include "platform/console.h"
#include "platform/errors/failure.h"
#include "platform/settings.h"

#include <QCoro/QCoroSignal>

#include <cstdio>

namespace {

void printLine(const std::string &line)
{
    std::fputs((printableText(line) + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// "exams: 1 rows stored, 4 not stored"; the second part only when some were not.
std::string storedLine(std::string_view table, const StoreCount &count)
{
    std::string line = std::string(table) + ": " + std::to_string(count.stored) + " rows stored";
    if (count.notStored() > 0)
        line += ", " + std::to_string(count.notStored()) + " not stored";
    return line;
}

} // namespace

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

    printLine(ApiBloc::textOf(bloc.state()));
    co_return std::holds_alternative<SyncedApiToLocalState>(bloc.state()) ? 0 : 1;
}
