/*
 * Points descriptor 2 at the null device on construction and back on destruction, flushing first
 * so that buffered text lands on its own side of the switch. A negative `saved_` means there is
 * nothing to restore.
 */
#include "QuietStderr.h"

#include <cstdio>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define open _open
constexpr const char *kNowhere = "NUL";
#else
#include <unistd.h>
constexpr const char *kNowhere = "/dev/null";
#endif

QuietStderr::QuietStderr()
{
    std::fflush(stderr);
    const int nowhere = open(kNowhere, O_WRONLY);
    if (nowhere < 0)
        return;
    saved_ = dup(2);
    // Without a saved copy the stream could not be brought back, so it is then left as it is.
    if (saved_ >= 0)
        dup2(nowhere, 2);
    close(nowhere);
}

QuietStderr::~QuietStderr()
{
    std::fflush(stderr);
    if (saved_ >= 0) {
        dup2(saved_, 2);
        close(saved_);
    }
}
