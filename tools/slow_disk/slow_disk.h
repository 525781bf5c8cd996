#pragma once

#include <chrono>

// A slow disk for benchmarks and tests: a SQLite VFS that wraps the default
// one and, once installed, becomes the default for every connection opened
// afterwards. Each sync (SQLite's fsync) can take a given time, or wait at a
// gate until the test lets it through; each write can take a given time too.
// The app itself never installs it.
class SlowDisk final {
public:
    // Makes it the default VFS (once; later calls do nothing). Connections
    // opened before keep the VFS they have.
    static void install();

    // Every sync, and every write, takes at least this long from now on.
    static void setSyncDelay(std::chrono::milliseconds delay);
    static void setWriteDelay(std::chrono::milliseconds delay);

    // While held, every sync waits at the gate until released.
    static void holdSyncs();
    static void releaseSyncs();
    // Waits (at most timeout) until a sync is waiting at the gate; false
    // when none came.
    static bool waitForHeldSync(std::chrono::milliseconds timeout);

    // Syncs that have finished since install.
    static int syncsDone();
};
