// quorvel-db ocr IMAGE [--box X,Y,W,H]: the marking read from a photo, up to five readings best first,
// "text<TAB>confidence<TAB>turn"; nothing when nothing was read.
#include "Command.h"

#include "ocr/MarkingReader.h"

#include <QStringList>

#include <climits>
#include <cstdint>

namespace quorveldb {

namespace {

QRect parseBox(const std::string &value)
{
    const QStringList parts = QString::fromStdString(value).split(QLatin1Char(','));
    int numbers[4] = {};
    bool ok = parts.size() == 4;
    for (int i = 0; ok && i < 4; ++i)
        numbers[i] = parts[i].trimmed().toInt(&ok);
    // A rectangle keeps its far edges as int: X+W and Y+H must fit one.
    const auto fits = [](int start, int length) { return int64_t(start) + length <= INT_MAX; };
    if (!ok || numbers[0] < 0 || numbers[1] < 0 || numbers[2] <= 0 || numbers[3] <= 0 ||
        !fits(numbers[0], numbers[2]) || !fits(numbers[1], numbers[3]))
        throw ToolError(QCoreApplication::translate("quorvel-db",
                                                    "--box wants X,Y,W,H: four whole numbers of the image's "
                                                    "pixels, X and Y at least 0, W and H above 0, not \"%1\"")
                            .arg(QString::fromStdString(value)));
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

} // namespace

int runOcr(const CommandLine &commandLine)
{
    if (commandLine.arguments.size() != 1)
        throw usageError("ocr IMAGE [--box X,Y,W,H]");
    QRect box;
    if (const auto it = commandLine.values.find("--box"); it != commandLine.values.end())
        box = parseBox(it->second);

    QString error;
    const QImage image = ocr::loadPhoto(QString::fromStdString(commandLine.arguments[0]), &error);
    if (image.isNull())
        throw ToolError(error);
    if (!box.isNull() && !image.rect().intersects(box))
        throw ToolError(
            QCoreApplication::translate("quorvel-db", "--box lies outside the image of %1 x %2 pixels")
                .arg(image.width())
                .arg(image.height()));
    ocr::MarkingReader reader;
    if (!reader.isAvailable(&error))
        throw ToolError(error);
    QString text;
    for (const ocr::Reading &reading : reader.read(image, box))
        text += QStringLiteral("%1\t%2\t%3\n").arg(reading.text).arg(reading.confidence).arg(reading.turn);
    writeOut(text.toStdString());
    return 0;
}

} // namespace quorveldb
