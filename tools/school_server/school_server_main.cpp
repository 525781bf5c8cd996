// The stand-in school server as a program: serves a data directory, or
// writes one. See README.md next to this file.

#include "school_data_generator.h"
#include "school_server.h"

#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <signal.h>
#include <string>

namespace {

// Goes to standard output for --help and to standard error after a usage mistake. The option and
// preset names are spelled out again in main() and generate(), so a change there has to be
// repeated here.
constexpr const char *Usage = R"(usage:
  school_server --data DIR [--port N] [--api-key KEY] [--port-file FILE] [--plain]
      serves the <table>.json files of DIR on 127.0.0.1 until SIGINT or SIGTERM,
      gzipped when asked and with ETags (304 when unchanged); --plain: neither
  school_server --generate demo|large|district --out DIR
      writes the nine <table>.json files into DIR (and, for the demo, the
      time its exam windows close, in seconds since 1970, to DIR/open_until)
The API key defaults to $VELTRA_API_KEY, else "demo-key-123".
)";

// Returns 2 as the exit status, which keeps a wrong command line apart from the 1 that main()
// returns when the work itself throws.
int usageError(const std::string &message)
{
    std::cerr << "school_server: " << message << "\n" << Usage;
    return 2;
}

std::string defaultApiKey()
{
    const char *fromEnvironment = std::getenv("VELTRA_API_KEY");
    // A variable that is set but empty counts as unset, so the built-in key is used then too.
    return fromEnvironment && *fromEnvironment ? fromEnvironment : std::string(SchoolServer::DefaultApiKey);
}

// Written under another name first, so a script polling for the file never
// reads half a number.
void writePortFile(const std::filesystem::path &file, int port)
{
    // The partial file sits in the same directory as the final one ("port" is first
    // "port.partial"), so the rename stays within one file system and replaces an older file in a
    // single step.
    const std::filesystem::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << port << '\n';
        if (!out)
            throw std::runtime_error("cannot write " + partial.string());
    }
    std::filesystem::rename(partial, file);
}

int generate(const std::string &preset, const std::filesystem::path &out)
{
    if (preset == "demo") {
        // Read once, so that the tables and open_until are worked out from the same moment.
        const std::time_t now = std::time(nullptr);
        SchoolDataGenerator::writeTables(SchoolDataGenerator::demo(now), out);
        // For scripts/run-demo.sh: the school is kept until its windows close.
        std::ofstream until(out / "open_until");
        until << SchoolDataGenerator::demoOpenUntil(now) << '\n';
        if (!until)
            throw std::runtime_error("cannot write " + (out / "open_until").string());
    } else if (preset == "large")
        SchoolDataGenerator(SchoolDataGenerator::Sizes::large()).writeTo(out);
    else if (preset == "district")
        SchoolDataGenerator(SchoolDataGenerator::Sizes::district()).writeTo(out);
    else
        return usageError("unknown preset: " + preset);
    std::cout << "wrote the " << preset << " school to " << out.string() << std::endl;
    return 0;
}

int serve(const std::filesystem::path &dataDir, int port, const std::string &apiKey,
          const std::filesystem::path &portFile, bool plain)
{
    // Blocked before the server's threads exist, so they inherit the mask and
    // the signals reach sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    const auto server = SchoolServer::fromDirectory(dataDir, apiKey);
    // As a web server serving the tables as files: gzip, ETags and 304s.
    server->setGzipAndEtags(!plain);
    // With no --port the request is 0, so the port file gets the number start() returns, not the
    // one passed in.
    const int boundPort = server->start(port);
    if (!portFile.empty())
        writePortFile(portFile, boundPort);
    std::cout << "listening on " << server->baseUrl() << std::endl;

    int received = 0;
    // Blocks the main thread until one of the two signals arrives. As they are blocked, they don't
    // kill the process, so stop() runs and the exit status is 0.
    sigwait(&signals, &received);
    server->stop();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Keyed by option name, so a repeated option keeps its last value: "--port 81 --port 82"
    // leaves 82.
    std::map<std::string, std::string> options;
    bool plain = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (name == "--plain") {
            plain = true;
            continue;
        }
        // These options take the next argument as their value whatever it looks like: "--data
        // --plain" sets the directory to "--plain" and leaves plain false.
        if (name != "--data" && name != "--port" && name != "--api-key" && name != "--port-file" && name != "--generate"
            && name != "--out")
            return usageError("unknown option " + name);
        if (i + 1 == argc)
            return usageError(name + " needs a value");
        options[name] = argv[++i];
    }

    try {
        // Checked before --data, so with both given the tables are written and nothing is served.
        if (options.count("--generate")) {
            if (!options.count("--out"))
                return usageError("--generate needs --out DIR");
            return generate(options["--generate"], options["--out"]);
        }
        if (!options.count("--data"))
            return usageError("give --data DIR or --generate");
        int port = 0;
        if (options.count("--port")) {
            const std::string &text = options["--port"];
            std::size_t used = 0;
            // std::stoi throws invalid_argument or out_of_range, both logic errors; a used of 0
            // marks either as a failure. It also stops quietly at the first non-digit: "80x" gives
            // 80 with used 2 against a size of 3, so the size comparison rejects it.
            try {
                port = std::stoi(text, &used);
            } catch (const std::logic_error &) {
                used = 0;
            }
            if (used == 0 || used != text.size() || port < 0 || port > 65535)
                return usageError("not a port: " + text);
        }
        const std::string apiKey = options.count("--api-key") ? options["--api-key"] : defaultApiKey();
        // An empty port file path tells serve() to write none.
        return serve(options["--data"], port, apiKey, options.count("--port-file") ? options["--port-file"] : "",
                     plain);
    } catch (const std::exception &error) {
        std::cerr << "school_server: " << error.what() << std::endl;
        return 1;
    }
}
