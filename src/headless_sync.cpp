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

bool isFinal(const ApiState &state)
{
    return std::holds_alternative<SyncedApiToLocalState>(state)
        || std::holds_alternative<SyncApiToLocalFailedState>(state);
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
    bloc.setProgressListener([](std::string_view table, std::size_t rows) {
        printLine(std::string(table) + ": " + std::to_string(rows) + " rows stored");
    });
    bloc.add(SyncApiToLocalEvent{});
    while (!isFinal(bloc.state()))
        co_await qCoro(&bloc, &BlocNotifier::stateChanged);

    printLine(ApiBloc::textOf(bloc.state()));
    co_return std::holds_alternative<SyncedApiToLocalState>(bloc.state()) ? 0 : 1;
}
