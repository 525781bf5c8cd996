/*
 * Tunes and trims the glibc heap through mallopt and malloc_trim; elsewhere both functions have
 * empty bodies.
 */
#include "platform/memory.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void returnLargeBlocksWhenFreed()
{
#if defined(__GLIBC__)
    constexpr int LargeBlockBytes = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
#endif
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
