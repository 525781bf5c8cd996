#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

// For benchmarks: "<label> <us> <kb>" on standard output, with the wall
// clock in microseconds since the epoch and one memory figure of
// /proc/self/status in KB (statusField is its name, such as "VmHWM").
// Header-only, so that the benchmarks' minimal window prints it the same way
// without linking the app.
inline void reportTimeAndMemory(const char *label, std::string_view statusField)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    long kb = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(statusField) && line.size() > statusField.size() && line[statusField.size()] == ':')
            kb = std::stol(line.substr(statusField.size() + 1));
    }
    std::printf("%s %lld %ld\n", label,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()), kb);
    std::fflush(stdout);
}

// For start-up timing: when the first frame is out, the peak resident memory
// so far, as "first-frame <us> <kb>".
inline void reportFirstFrame()
{
    reportTimeAndMemory("first-frame", "VmHWM");
}

// Once the window's sync has ended, the memory resident now, as
// "after-sync <us> <kb>".
inline void reportAfterSync()
{
    reportTimeAndMemory("after-sync", "VmRSS");
}
