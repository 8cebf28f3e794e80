#include "MarkingReader.h"

namespace ocr {

QImage loadPhoto(const QString &path, QString *error)
{
    QImage image(path);
    if (image.isNull() && error)
        *error = QStringLiteral("cannot read the image %1").arg(path);
    return image;
}

struct MarkingReader::Engine
{
};

MarkingReader::MarkingReader() : engine_(new Engine) {}

MarkingReader::~MarkingReader()
{
    delete engine_;
}

bool MarkingReader::isAvailable(QString *error)
{
    if (error)
        *error = QStringLiteral("the reading engine is not built yet");
    return false;
}

std::vector<Reading> MarkingReader::read(const QImage &, const QRect &, const std::function<bool()> &)
{
    return {};
}

} // namespace ocr
