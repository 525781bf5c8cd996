/*
 * Wraps SQLite's default VFS so that writes and syncs can be slowed and syncs held back. install()
 * registers a copy of that VFS whose xOpen gives opened files the method table built here; SQLite
 * then calls these functions, which pass each call on to the real file stored behind the wrapper.
 * The setters change one shared state under its mutex, and slowWrite and slowSync read it on each
 * call, so a new setting also reaches files that are already open.
 */
#include "slow_disk.h"

#include <sqlite3.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// The mutex guards all the other fields. The one condition variable serves two kinds of waiter,
// syncs at the gate and waitForHeldSync, which is why it is signalled with notify_all.
struct DiskState {
    std::mutex mutex;
    std::condition_variable changed;
    std::chrono::milliseconds syncDelay{0};
    std::chrono::milliseconds writeDelay{0};
    bool held = false;
    int waiting = 0;
    int done = 0;
};

DiskState &state()
{
    static DiskState disk;
    return disk;
}

// Set by install() before the wrapper is registered; slowOpen depends on it.
sqlite3_vfs *s_base = nullptr;
sqlite3_vfs s_vfs;
sqlite3_io_methods s_methods;

// A file of ours: the wrapped file's object follows it in the same block.
struct SlowFile {
    // Has to stay the first member: SQLite only knows the sqlite3_file pointer, and realOf casts
    // it back to a SlowFile.
    sqlite3_file base;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

sqlite3_file *realOf(sqlite3_file *file)
{
    return reinterpret_cast<SlowFile *>(file)->real();
}

int slowClose(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}

int slowRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xRead(real, buffer, amount, offset);
}

int slowWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    std::chrono::milliseconds delay;
    {
        // Only the copy is made under the lock; sleeping with it held would stall the setters and
        // the other files' calls.
        std::lock_guard lock(state().mutex);
        delay = state().writeDelay;
    }
    if (delay.count() > 0)
        std::this_thread::sleep_for(delay);
    sqlite3_file *real = realOf(file);
    return real->pMethods->xWrite(real, buffer, amount, offset);
}

int slowTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xTruncate(real, size);
}

int slowSync(sqlite3_file *file, int flags)
{
    DiskState &disk = state();
    std::chrono::milliseconds delay;
    {
        std::unique_lock lock(disk.mutex);
        // Counted even when the gate is open, but then the count drops again before the mutex is
        // let go.
        ++disk.waiting;
        disk.changed.notify_all();
        disk.changed.wait(lock, [&disk] { return !disk.held; });
        --disk.waiting;
        // Read after the gate, so a delay set while the sync was held still applies to it.
        delay = disk.syncDelay;
    }
    if (delay.count() > 0)
        std::this_thread::sleep_for(delay);
    sqlite3_file *real = realOf(file);
    const int rc = real->pMethods->xSync(real, flags);
    {
        std::lock_guard lock(disk.mutex);
        // Counts syncs that failed as well, since rc isn't looked at.
        ++disk.done;
    }
    return rc;
}

int slowFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xFileSize(real, size);
}

int slowLock(sqlite3_file *file, int level)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xLock(real, level);
}

int slowUnlock(sqlite3_file *file, int level)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xUnlock(real, level);
}

int slowCheckReservedLock(sqlite3_file *file, int *out)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, out);
}

int slowFileControl(sqlite3_file *file, int op, void *argument)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xFileControl(real, op, argument);
}

int slowSectorSize(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xSectorSize(real);
}

int slowDeviceCharacteristics(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

int slowOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *slow = reinterpret_cast<SlowFile *>(file);
    sqlite3_file *real = slow->real();
    // Cleared so that a null pMethods after xOpen reliably means the real file was not opened far
    // enough to need closing.
    std::memset(real, 0, static_cast<std::size_t>(s_base->szOsFile));
    const int rc = s_base->xOpen(s_base, name, real, flags, outFlags);
    // Without methods SQLite calls no xClose; with them it always does.
    slow->base.pMethods = real->pMethods ? &s_methods : nullptr;
    return rc;
}

} // namespace

void SlowDisk::install()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        // Registers the built-in VFSes, so that the lookup of the default one below has something
        // to find.
        sqlite3_initialize();
        s_base = sqlite3_vfs_find(nullptr);
        // Copying keeps the default's other entries, such as deleting files and checking access,
        // working unchanged.
        s_vfs = *s_base;
        s_vfs.zName = "slow_disk";
        // SQLite allocates this many bytes per file: with an 8-byte wrapper and a 120-byte real
        // file, 128, the real one starting at byte 8.
        s_vfs.szOsFile = static_cast<int>(sizeof(SlowFile)) + s_base->szOsFile;
        s_vfs.xOpen = slowOpen;
        // Version 1 methods only: no WAL shared memory or memory mapping, so
        // that every page goes through xWrite and every commit through xSync.
        s_methods = sqlite3_io_methods{};
        s_methods.iVersion = 1;
        s_methods.xClose = slowClose;
        s_methods.xRead = slowRead;
        s_methods.xWrite = slowWrite;
        s_methods.xTruncate = slowTruncate;
        s_methods.xSync = slowSync;
        s_methods.xFileSize = slowFileSize;
        s_methods.xLock = slowLock;
        s_methods.xUnlock = slowUnlock;
        s_methods.xCheckReservedLock = slowCheckReservedLock;
        s_methods.xFileControl = slowFileControl;
        s_methods.xSectorSize = slowSectorSize;
        s_methods.xDeviceCharacteristics = slowDeviceCharacteristics;
        // Comes last, once both tables are filled in, because SQLite may use the VFS from here on;
        // the 1 makes it the default.
        sqlite3_vfs_register(&s_vfs, 1);
    });
}

void SlowDisk::setSyncDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(state().mutex);
    state().syncDelay = delay;
}

void SlowDisk::setWriteDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(state().mutex);
    state().writeDelay = delay;
}

void SlowDisk::holdSyncs()
{
    std::lock_guard lock(state().mutex);
    state().held = true;
}

void SlowDisk::releaseSyncs()
{
    std::lock_guard lock(state().mutex);
    state().held = false;
    state().changed.notify_all();
}

bool SlowDisk::waitForHeldSync(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(state().mutex);
    // Returns at once if a sync is already at the gate. Testing held as well leaves out syncs that
    // have been released but haven't woken yet.
    return state().changed.wait_for(lock, timeout, [] { return state().held && state().waiting > 0; });
}

int SlowDisk::syncsDone()
{
    std::lock_guard lock(state().mutex);
    // A running total that is never reset, so compare two readings to count the syncs of one step.
    return state().done;
}
