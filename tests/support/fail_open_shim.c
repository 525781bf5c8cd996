/* Preloaded into a process under test: fails the opens of one path, where
 * libfiu can only fail every open of the process.
 *
 *   VELTRA_FAIL_OPEN_PATH   the path, exactly as the program passes it
 *   VELTRA_FAIL_OPEN_ERRNO  the error to fail with (default EIO)
 *   VELTRA_FAIL_OPEN_SKIP   how many of its opens succeed before the first
 *                           that fails (default 0)
 *   VELTRA_FAIL_OPEN_COUNT  how many opens fail, then the rest succeed
 *                           (default 1; -1 fails them all)
 *   VELTRA_FAIL_OPEN_READWRITE  when set, only opens for reading and
 *                           writing (O_RDWR) count, as a file's mode or a
 *                           read-only mount would refuse them
 *
 * Each failed open is noted on stderr, so a test can tell the fault was hit. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int skipped = -1;   /* -1: not read from the environment yet */
static int remaining = -1;

static int shouldFail(const char *path, int flags)
{
    const char *failing = getenv("VELTRA_FAIL_OPEN_PATH");
    if (!failing || !path || strcmp(failing, path) != 0)
        return 0;
    if (getenv("VELTRA_FAIL_OPEN_READWRITE") && (flags & O_ACCMODE) != O_RDWR)
        return 0;
    if (skipped < 0) {
        const char *skip = getenv("VELTRA_FAIL_OPEN_SKIP");
        const char *count = getenv("VELTRA_FAIL_OPEN_COUNT");
        skipped = skip ? atoi(skip) : 0;
        remaining = count ? atoi(count) : 1;
    }
    if (skipped > 0) {
        --skipped;
        return 0;
    }
    if (remaining == 0)
        return 0;
    if (remaining > 0)
        --remaining;
    const char *code = getenv("VELTRA_FAIL_OPEN_ERRNO");
    errno = code ? atoi(code) : EIO;
    fprintf(stderr, "fail-open shim: failed an open of %s: %s\n", path, strerror(errno));
    return 1;
}

static mode_t modeOf(int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(arguments, int) : 0;
}

#define FORWARD_OPEN(name)                                                                                              \
    int name(const char *path, int flags, ...)                                                                          \
    {                                                                                                                   \
        static int (*real)(const char *, int, ...);                                                                     \
        va_list arguments;                                                                                              \
        va_start(arguments, flags);                                                                                     \
        const mode_t mode = modeOf(flags, arguments);                                                                   \
        va_end(arguments);                                                                                              \
        if (shouldFail(path, flags))                                                                                    \
            return -1;                                                                                                  \
        if (!real)                                                                                                      \
            real = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, #name);                                            \
        return real(path, flags, mode);                                                                                 \
    }

#define FORWARD_OPENAT(name)                                                                                            \
    int name(int directory, const char *path, int flags, ...)                                                           \
    {                                                                                                                   \
        static int (*real)(int, const char *, int, ...);                                                                \
        va_list arguments;                                                                                              \
        va_start(arguments, flags);                                                                                     \
        const mode_t mode = modeOf(flags, arguments);                                                                   \
        va_end(arguments);                                                                                              \
        if (shouldFail(path, flags))                                                                                    \
            return -1;                                                                                                  \
        if (!real)                                                                                                      \
            real = (int (*)(int, const char *, int, ...))dlsym(RTLD_NEXT, #name);                                       \
        return real(directory, path, flags, mode);                                                                      \
    }

FORWARD_OPEN(open)
FORWARD_OPEN(open64)
FORWARD_OPENAT(openat)
FORWARD_OPENAT(openat64)
