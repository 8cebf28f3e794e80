#include "PngStructure.h"

#include <QIODevice>

#include <cstdint>

namespace {

uint32_t bigEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

} // namespace

bool pngEndsEarly(QIODevice &device)
{
    static constexpr char signature[] = "\x89PNG\r\n\x1a\n";
    if (device.isSequential() || device.peek(8) != QByteArray(signature, 8))
        return false;
    const qint64 start = device.pos(), size = device.size();
    bool early = true;
    // Length, type, data and checksum: the length alone leads to the next chunk.
    for (qint64 at = start + 8; at + 12 <= size;) {
        char head[8];
        if (!device.seek(at) || device.read(head, 8) != 8)
            break;
        const qint64 next = at + 12 + qint64(bigEndian32(head));
        if (next > size)
            break;
        if (QByteArray(head + 4, 4) == "IEND") {
            early = false;
            break;
        }
        at = next;
    }
    device.seek(start);
    return early;
}
