#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

// For start-up timing: when the first frame is out, the wall clock in
// microseconds since the epoch and the peak resident memory so far in KB, as
// "first-frame <us> <kb>" on standard output. Header-only, so that the
// benchmarks' minimal window prints it the same way without linking the app.
inline void reportFirstFrame()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    long peakKb = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            peakKb = std::stol(line.substr(6));
    }
    std::printf("first-frame %lld %ld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()), peakKb);
    std::fflush(stdout);
}
