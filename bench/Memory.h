// Memory figures shared by the benchmarks.
#pragma once

#include <QByteArray>
#include <QFile>

#include <malloc.h>

namespace bench {

// Resident set size in KiB, from Linux's /proc; 0 where that cannot be read.
inline long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// What the heap holds now, in MB: blocks in use and large mapped ones.
inline double heldMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

} // namespace bench
