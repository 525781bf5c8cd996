// A lab syncing at once against a real nginx (TLS, gzip, ETags) in front of
// the stand-in server: the bytes nginx sent and the time, for a first round
// and for a second one with nothing changed. Figures only.
//
//     build/bench/lab_bench [machines=40] [large|tenth]
#include "school_data_generator.h"
#include "school_server.h"
#include "support/real_servers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// The time and the synced count come from watching the processes; the bytes and the tally of
// answers by HTTP status come from nginx's log.
struct Round {
    qint64 milliseconds = 0;
    int synced = 0;
    long long bytes = 0;
    std::map<int, int> statuses;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, so `lab_bench tenth` runs one
    // machine on the large school: the size is looked for only in the second argument.
    const int machines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    const bool tenth = argc > 2 && std::string(argv[2]) == "tenth";

    SchoolDataGenerator::Sizes sizes = SchoolDataGenerator::Sizes::large();
    if (tenth) {
        // The loop goes through pointers so that the division changes `sizes` itself; sizes not
        // listed, such as periods and years, stay as they are.
        for (int *size : {&sizes.users, &sizes.students, &sizes.classes, &sizes.enrolments, &sizes.exams,
                          &sizes.examItems, &sizes.credentials})
            *size /= 10;
    }
    const std::map<std::string, std::string> school = SchoolDataGenerator(sizes).generate();
    // What one machine would receive if every table came whole and uncompressed; the percentages
    // printed below are measured against it.
    std::size_t json = 0;
    for (const auto &[table, body] : school)
        json += body.size();

    TestCertificates certificates;
    SchoolServer upstream({}, std::string(SchoolServer::DefaultApiKey));
    // Started before nginx is set up, which needs the port to forward to.
    upstream.start();
    NginxServer nginx(certificates, school, std::string(SchoolServer::DefaultApiKey), upstream.port());

    std::vector<std::unique_ptr<QTemporaryDir>> directories;
    // Made once, outside the round, so that each machine's second run finds what its first one
    // stored.
    for (int i = 0; i < machines; ++i)
        directories.push_back(std::make_unique<QTemporaryDir>());
    QTemporaryDir home;

    const auto round = [&] {
        // Drops the previous round's entries, which would otherwise be counted again.
        nginx.clearLog();
        QElapsedTimer timer;
        timer.start();
        std::vector<std::unique_ptr<QProcess>> running;
        // All processes are started before the first is waited for; waiting inside this loop would
        // run the machines one after another.
        for (const auto &directory : directories) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("VELTRA_DATA_DIR"), directory->path());
            // Nothing here creates these paths in the fresh directory, which keeps the host's own
            // settings out of the runs.
            environment.insert(QStringLiteral("VELTRA_CONFIG_FILE"), home.filePath(QStringLiteral("none.ini")));
            environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("none")));
            environment.insert(QStringLiteral("VELTRA_SERVER_BASE_URL"), nginx.baseUrl(TestCertificates::Kind::School));
            environment.insert(QStringLiteral("VELTRA_SERVER_CA_FILE"), certificates.schoolAuthority());
            environment.insert(QStringLiteral("VELTRA_API_KEY"),
                               QString::fromLatin1(SchoolServer::DefaultApiKey.data()));
            // Goes straight to the upstream server, so probes add nothing to nginx's log or its
            // byte count.
            environment.insert(QStringLiteral("VELTRA_CONNECTIVITY_PROBE_URL"),
                               QString::fromStdString(upstream.baseUrl()) + QStringLiteral("/probe"));
            auto veltra = std::make_unique<QProcess>();
            veltra->setProcessEnvironment(environment);
            veltra->setProgram(QStringLiteral(VELTRA_BINARY));
            veltra->setArguments({QStringLiteral("--sync")});
            veltra->setProcessChannelMode(QProcess::MergedChannels);
            veltra->start();
            running.push_back(std::move(veltra));
        }
        Round result;
        for (const auto &veltra : running) {
            // The limit is ten minutes for each wait; a process that runs past it or exits with
            // another code is left out of the count.
            if (veltra->waitForFinished(600000) && veltra->exitCode() == 0)
                ++result.synced;
        }
        // Read before the wait for the log, so that the polling does not lengthen the round.
        result.milliseconds = timer.elapsed();
        // nginx logs a request once its answer is written.
        for (int wait = 0; wait < 100 && nginx.log().size() < std::size_t(9 * machines); ++wait)
            QThread::msleep(20);
        for (const NginxServer::Logged &entry : nginx.log()) {
            result.bytes += entry.bytesSent;
            ++result.statuses[entry.status];
        }
        return result;
    };

    std::printf("school: %zu bytes of JSON a machine, %d machines at once\n", json, machines);
    for (const char *name : {"first round", "second round, nothing changed"}) {
        const Round result = round();
        std::string statuses;
        for (const auto &[status, count] : result.statuses)
            statuses += " " + std::to_string(count) + "x" + std::to_string(status);
        // With 1,000,000 bytes of JSON and 40 machines, 10,000,000 bytes sent print as 244.1 KB a
        // machine and 25.00 %.
        std::
            printf("%s: %d of %d synced in %.2f s; nginx sent %lld bytes (%.1f KB a machine, %.2f %% of the JSON);%s\n",
                   name, result.synced, machines, result.milliseconds / 1000.0, result.bytes,
                   result.bytes / 1024.0 / machines, 100.0 * result.bytes / (double(json) * machines),
                   statuses.c_str());
    }
    upstream.stop();
    return 0;
}
