/*
 * Passes the kernel a large-page hint for the whole pages inside a buffer, and ignores whether it
 * was accepted.
 */
#include "access/reader/MemoryHint.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace adb {

void adviseLargePages(void *data, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr size_t minimum = size_t(8) << 20; // below this the faults saved are not worth a call
    if (bytes < minimum)
        return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // madvise needs a page-aligned start, so the range shrinks inward: with 4096-byte pages, a
    // start of 5000 becomes 8192.
    uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace adb
