// libFuzzer target: any bytes as a photo file, loaded as the photo window and quorvel-db ocr load it. A
// crash, leak, undefined behaviour, or a picture above the pixel limit coming back is a finding.
#include "ocr/MarkingReader.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// The file each input is written to, removed when the run ends.
struct InputFile
{
    const QString path =
        QDir::temp().filePath(QStringLiteral("quorvel-fuzz-photo-%1").arg(qint64(::getpid())));
    ~InputFile() { QFile::remove(path); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const InputFile input;
    const QString &path = input.path;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QString error;
    const QImage image = ocr::loadPhoto(path, &error);
    if (image.isNull() == error.isEmpty())
        std::abort();
    if (int64_t(image.width()) * image.height() > ocr::photoPixelLimit)
        std::abort();
    return 0;
}
