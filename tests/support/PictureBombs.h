// Small picture files whose headers claim a huge size: a real tiny JPEG or PNG with its stated width and
// height changed (and the PNG header's checksum made right again), as a decompression bomb looks.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>

namespace bombs {

inline QByteArray encoded(const char *format)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline void putBigEndian(QByteArray &bytes, qsizetype at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char((value >> (8 * (width - 1 - i))) & 0xff);
}

inline QByteArray jpegClaiming(QSize size)
{
    QByteArray bytes = encoded("JPEG");
    const qsizetype frame = bytes.indexOf(QByteArray("\xff\xc0", 2)); // baseline frame header
    if (frame < 0)
        return {};
    putBigEndian(bytes, frame + 5, uint32_t(size.height()), 2);
    putBigEndian(bytes, frame + 7, uint32_t(size.width()), 2);
    return bytes;
}

inline QByteArray pngClaiming(QSize size)
{
    QByteArray bytes = encoded("PNG");
    putBigEndian(bytes, 16, uint32_t(size.width()), 4);
    putBigEndian(bytes, 20, uint32_t(size.height()), 4);
    uint32_t crc = 0xffffffffu; // over the chunk's type and data, as PNG defines it
    for (qsizetype i = 12; i < 29; ++i) {
        crc ^= uint8_t(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    putBigEndian(bytes, 29, crc ^ 0xffffffffu, 4);
    return bytes;
}

} // namespace bombs
