// Preloaded into 32-bit programs that run under qemu-user 7.2 (scripts/test-i386.sh), never shipped.
// Qt starts child processes with clone(CLONE_PIDFD) once waitid(P_PIDFD) shows the kernel supports pidfds;
// the host kernel does, but qemu-user 7.2 refuses that clone flag, so every QProcess would fail. Reporting
// P_PIDFD as unsupported makes Qt use its plain fork path, which qemu-user runs.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

// qemu-user sets LD_PRELOAD again for each 32-bit program (QEMU_SET_ENV); the programs they start, native
// ones included, must not inherit it.
__attribute__((constructor)) static void forgetPreload(void)
{
    unsetenv("LD_PRELOAD");
}

int waitid(idtype_t type, id_t id, siginfo_t *info, int options)
{
    if ((int)type == P_PIDFD) {
        errno = EINVAL;
        return -1;
    }
    return (int)syscall(SYS_waitid, type, id, info, options, NULL);
}

long syscall(long number, ...)
{
    static long (*next)(long, ...);
    va_list args;
    va_start(args, number);
    long a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = va_arg(args, long);
    va_end(args);
    if (number == SYS_waitid && a[0] == P_PIDFD) {
        errno = EINVAL;
        return -1;
    }
    if (!next)
        next = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    return next(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
