// Preloaded into 32-bit programs that run under qemu-user 7.2 (scripts/test-i386.sh), never shipped.
// Qt starts child processes with clone(CLONE_PIDFD) where the kernel has pidfds. The host kernel has them,
// but qemu-user 7.2 refuses that clone flag, so every QProcess would fail; Qt's other way (a SIGCHLD
// handler) is no way out, as qemu-i386 gives a thread that returns from a signal handler another thread's
// TLS. So the flag is done here: the clone without it (qemu runs a vfork as a fork), then pidfd_open().
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <sched.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef CLONE_PIDFD
#define CLONE_PIDFD 0x00001000
#endif
#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif

// qemu-user sets LD_PRELOAD again for each 32-bit program (QEMU_SET_ENV); the programs they start, native
// ones included, must not inherit it.
__attribute__((constructor)) static void forgetPreload(void)
{
    unsetenv("LD_PRELOAD");
}

int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...)
{
    static int (*next)(int (*)(void *), void *, int, void *, ...);
    if (!next)
        next = (int (*)(int (*)(void *), void *, int, void *, ...))dlsym(RTLD_NEXT, "clone");
    va_list args;
    va_start(args, arg);
    pid_t *parentTid = va_arg(args, pid_t *);
    void *tls = va_arg(args, void *);
    pid_t *childTid = va_arg(args, pid_t *);
    va_end(args);
    if (!(flags & CLONE_PIDFD))
        return next(fn, stack, flags, arg, parentTid, tls, childTid);

    const int pid = next(fn, stack, flags & ~CLONE_PIDFD, arg, NULL, tls, childTid);
    if (pid > 0) {
        const int pidfd = (int)syscall(SYS_pidfd_open, pid, 0);
        if (pidfd < 0)
            return -1;
        *(int *)parentTid = pidfd;
    }
    return pid;
}
