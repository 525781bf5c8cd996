// Figures for signing in: a LoginEvent to AuthLoggedInState, set against the
// floor, crypt_rn alone on the same hash. The hash's cost dominates both.

#include "blocs/auth/auth_bloc.h"
#include "data/database/database_helper.h"
#include "platform/sqlite/sqlite_database.h"

#include <benchmark/benchmark.h>
#include <crypt.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

const std::string Password = "bench-pass-1234";

// A $2y$ hash at cost 10, the cost the school's server uses by default.
const std::string &storedHash()
{
    static const std::string hash = [] {
        std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> salt{};
        if (!crypt_gensalt_rn("$2y$", 10, nullptr, 0, salt.data(), static_cast<int>(salt.size())))
            throw std::runtime_error("no salt");
        crypt_data data{};
        return std::string(crypt_rn(Password.c_str(), salt.data(), &data, sizeof data));
    }();
    return hash;
}

void BM_CryptRnAlone(benchmark::State &state)
{
    auto data = std::make_unique<crypt_data>();
    for (auto _ : state) {
        const char *hash = crypt_rn(Password.c_str(), storedHash().c_str(), data.get(), sizeof(crypt_data));
        benchmark::DoNotOptimize(hash);
    }
}

// From adding the event to the logged-in state reaching a listener, with the
// user among 5,000 and the box clear (the forgetting runs alongside, as in the app).
void BM_SignIn(benchmark::State &state)
{
    QTemporaryDir directory;
    qputenv("VELTRA_DATA_DIR", QFile::encodeName(directory.path()));
    DatabaseHelper::instance().closeDatabase();
    QCoro::waitFor(DatabaseHelper::instance().run([&](SqliteDatabase &database) {
        database.execute("BEGIN");
        for (int id = 1; id <= 5000; ++id) {
            database.execute("INSERT INTO users (id, username, password, is_active) VALUES (?, ?, ?, 1)",
                             {std::int64_t{id}, "user" + std::to_string(id), storedHash()});
            database.execute("INSERT INTO students (id, user_id) VALUES (?, ?)", {std::int64_t{id}, std::int64_t{id}});
        }
        database.execute("COMMIT");
    }));

    AuthBloc bloc;
    QEventLoop loop;
    bool signedIn = false;
    QObject::connect(&bloc, &AuthBloc::stateChanged, &loop, [&] {
        signedIn = std::holds_alternative<AuthLoggedInState>(bloc.state());
        loop.quit();
    });
    for (auto _ : state) {
        signedIn = false;
        bloc.add(LoginEvent{"user2500", Password, false});
        if (!signedIn)
            loop.exec();
        if (!signedIn) {
            state.SkipWithError("the sign-in failed");
            break;
        }
    }

    bloc.close();
    DatabaseHelper::instance().closeDatabase();
    qunsetenv("VELTRA_DATA_DIR");
}

} // namespace

BENCHMARK(BM_CryptRnAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SignIn)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv); // the container's handlers run on its loop
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
