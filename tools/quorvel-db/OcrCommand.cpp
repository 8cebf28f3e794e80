// quorvel-db ocr IMAGE [--box X,Y,W,H]: the marking read from a photo, up to five readings best first,
// "text<TAB>confidence<TAB>turn"; nothing when nothing was read.
// quorvel-db ocr --video FILE [--box X,Y,W,H]: the video played through the live view's frame path, one
// "seconds<TAB>text<TAB>confidence" line each time the steady reading changes.
#include "Command.h"

#include "ocr/MarkingReader.h"

#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#ifdef QUORVEL_LIVE_VIEW
#include "QuietStderr.h"
#include "photo/LiveReader.h"
#include "photo/LiveSource.h"
#include "photo/ReadingService.h"

#include <QEventLoop>
#endif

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

#ifdef QUORVEL_LIVE_VIEW
// How long a video may deliver no frame before it counts as ended.
constexpr int kStalledMs = 20'000;
#endif

int readVideo(const QString &path, const QRect &box)
{
    const QFileInfo file(path);
    if (!file.exists())
        throw ToolError(QCoreApplication::translate("quorvel-db", "%1: no such file").arg(path));
#ifdef QUORVEL_LIVE_VIEW
    ReadingService service;
    LiveReader reader(&service);
    reader.setBox(box);
    LiveSource source;
    QEventLoop loop;
    bool ended = false;
    QString failure;
    QObject::connect(&source, &LiveSource::frameArrived, &reader, &LiveReader::offer);
    QObject::connect(&reader, &LiveReader::steadyChanged, [&reader](qint64 time) {
        const ocr::Reading &steady = *reader.vote().steady();
        writeOut(QStringLiteral("%1\t%2\t%3\n")
                     .arg(QString::number(double(time) / 1e6, 'f', 2), steady.text)
                     .arg(steady.confidence)
                     .toStdString());
    });
    // The frames still arriving when the file fails are not worth reading.
    QObject::connect(&source, &LiveSource::failed, [&] {
        failure = QCoreApplication::translate("quorvel-db", "%1: not a readable video").arg(path);
        loop.quit();
    });
    QObject::connect(&reader, &LiveReader::unavailable, [&](const QString &reason) {
        failure = reason;
        loop.quit();
    });
    // The last frame offered is still read once the file has ended.
    QObject::connect(&source, &LiveSource::ended, [&] {
        ended = true;
        if (reader.idle())
            loop.quit();
    });
    QObject::connect(&reader, &LiveReader::becameIdle, [&] {
        if (ended)
            loop.quit();
    });
    // A file whose frames stop without its end being announced (a media back-end can miss it on a busy
    // machine) ends all the same: a run never waits on a video that plays no more.
    QTimer stalled;
    stalled.setSingleShot(true);
    stalled.setInterval(kStalledMs);
    QObject::connect(&source, &LiveSource::frameArrived, &stalled, qOverload<>(&QTimer::start));
    QObject::connect(&stalled, &QTimer::timeout, [&] {
        ended = true;
        if (reader.idle())
            loop.quit();
        else
            stalled.start();
    });
    {
        const QuietStderr quiet;
        source.startFile(file.absoluteFilePath());
        // A file the back-end refuses at once has failed before the loop could run.
        if (source.running()) {
            stalled.start();
            loop.exec();
        }
        reader.stop();
        source.stop();
    }
    if (!failure.isEmpty())
        throw ToolError(failure);
    return 0;
#else
    Q_UNUSED(box);
    throw ToolError(QCoreApplication::translate("quorvel-db", "this build of quorvel-db reads no videos"));
#endif
}

} // namespace

int runOcr(const CommandLine &commandLine)
{
    QRect box;
    if (const auto it = commandLine.values.find("--box"); it != commandLine.values.end())
        box = parseBox(it->second);
    if (const auto video = commandLine.values.find("--video"); video != commandLine.values.end()) {
        if (!commandLine.arguments.empty())
            throw usageError("ocr --video FILE [--box X,Y,W,H]");
        return readVideo(QString::fromStdString(video->second), box);
    }
    if (commandLine.arguments.size() != 1)
        throw usageError("ocr IMAGE [--box X,Y,W,H]");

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
