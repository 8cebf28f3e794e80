// The one place where the Access-format library talks to the operating system about memory.
#pragma once

#include <cstddef>

namespace adb {

// Asks for large pages for a big, freshly reserved buffer that will be filled soon: loading a million
// rows otherwise spends much of its time taking one page fault per 4 KiB. A hint only; does nothing
// where the system has no such thing.
void adviseLargePages(void *data, size_t bytes);

} // namespace adb
