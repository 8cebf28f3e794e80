// libFuzzer target: any bytes as a photo file, loaded as the photo window and quorvel-db ocr load it, and
// what decodes searched for lines of text as a reading begins. A crash, leak, undefined behaviour, a picture
// above the pixel limit coming back, or a search using more memory than the run allows is a finding.
#include "ocr/LeptonicaImage.h"
#include "ocr/MarkingReader.h"
#include "ocr/TextRegion.h"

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
    if (int64_t(image.width()) * image.height() > ocr::kPhotoPixelLimit)
        std::abort();
    if (!image.isNull()) {
        // Whatever the picture's shape, the search's copies stay within its budget.
        const ocr::PixPtr grey = ocr::greyPix(image);
        if (grey)
            ocr::findTextRegions(grey.get(), 3, {});
    }
    return 0;
}
