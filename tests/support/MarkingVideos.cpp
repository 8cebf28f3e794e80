/*
 * Draws a filmed scene frame by frame and pipes the raw pixels into an ffmpeg process. A frame
 * depends on the plan and its index alone, so frames can be drawn in any order and come out the
 * same each time. writeVideo takes the length from videoFrameCount, then draws and writes the
 * frames from 0 upwards.
 */
#include "MarkingVideos.h"

#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace markings {

namespace {

// Out of focus: shrunk and blown up again, by a factor that falls to 1 as the focus clears.
QImage defocus(const QImage &image, double amount)
{
    if (amount <= 1.01)
        return image;
    // The default plan's frame 0 comes with a factor of 6, so 320 x 240 shrinks to 53 x 40; frame
    // 4 (0.4 s) comes with 2. The max keeps at least one pixel a side.
    const QSize small(std::max(1, int(image.width() / amount)), std::max(1, int(image.height() / amount)));
    return image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// The default plan gives (5 + 4) * 10 = 90 frames. Rounding keeps a product just under a whole
// number from losing a frame.
int videoFrameCount(const VideoPlan &plan)
{
    return int(std::lround((plan.firstSeconds + plan.secondSeconds) * plan.fps));
}

QImage videoFrame(const VideoPlan &plan, int index)
{
    // In the default plan frame 50 is at t = 5.0, no longer below firstSeconds, so the cut falls
    // there and the drift starts over for the second part.
    const double t = double(index) / plan.fps;
    const bool first = t < plan.firstSeconds;
    const double since = first ? t : t - plan.firstSeconds;
    const QImage &part = first ? plan.first : plan.second;

    QImage frame(plan.size, QImage::Format_RGB888);
    frame.fill(plan.board);
    // The part fills about two thirds of the picture and drifts 12 pixels a second to the right.
    const double scale =
        std::min(plan.size.width() * 0.65 / part.width(), plan.size.height() * 0.65 / part.height());
    const QSizeF shown(part.width() * scale, part.height() * scale);
    // Starts 36 pixels left of the middle, crosses it after 3 s and is 24 pixels right of it at 5
    // s, sinking 4 pixels a second meanwhile.
    const QPointF at((plan.size.width() - shown.width()) / 2 - 36 + 12 * since,
                     (plan.size.height() - shown.height()) / 2 + 4 * since);
    {
        // The block ends the painter before the frame is replaced or its bytes are changed below.
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(at, shown), part);
    }
    // At most a sixth of the detail: the reader spends its whole time budget on pictures blurred further,
    // which would leave a short video's first part unread.
    if (first && since < plan.focusSeconds)
        frame = defocus(frame, 1 + 5 * (1 - since / plan.focusSeconds));

    if (plan.noise <= 0)
        return frame;
    // Seeded per frame, so the grain changes from frame to frame yet repeats between runs. It goes
    // on after the blur and so stays sharp.
    QRandomGenerator noise(plan.noiseSeed + quint32(index));
    // With noise 12, bounded(25) gives 0 to 24, so each byte moves by -12 to 12; the clamp stops
    // 250 + 12 from wrapping round to 6.
    for (int y = 0; y < frame.height(); ++y) {
        uchar *line = frame.scanLine(y);
        for (int x = 0; x < frame.width() * 3; ++x)
            line[x] =
                uchar(std::clamp(int(line[x]) + int(noise.bounded(2 * plan.noise + 1)) - plan.noise, 0, 255));
    }
    return frame;
}

bool writeVideo(const VideoPlan &plan, const QString &path, QString *error)
{
    const QStringList codec =
        path.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive)
            ? QStringList{"-c:v", "mjpeg", "-q:v", "4", "-pix_fmt", "yuvj420p"}
            : QStringList{"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"};
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
                             QStringLiteral("%1x%2").arg(plan.size.width()).arg(plan.size.height()), "-r",
                             QString::number(plan.fps), "-i", "-"} +
                     codec + QStringList{path});
    if (!ffmpeg.waitForStarted()) {
        *error = QStringLiteral("ffmpeg does not start: ") + ffmpeg.errorString();
        return false;
    }
    for (int i = 0, n = videoFrameCount(plan); i < n; ++i) {
        // Written row by row because QImage pads rows to 4 bytes and raw video has no padding: 322
        // pixels take 966 bytes but are stored in 968.
        const QImage frame = videoFrame(plan, i);
        for (int y = 0; y < frame.height(); ++y)
            ffmpeg.write(reinterpret_cast<const char *>(frame.constScanLine(y)), qint64(frame.width()) * 3);
        // Emptying the buffer after each frame keeps the video from piling up in memory. Bytes
        // left after a failed wait mean ffmpeg no longer reads; its exit status is judged below.
        if (!ffmpeg.waitForBytesWritten(-1) && ffmpeg.bytesToWrite() > 0)
            break;
    }
    // End of input tells ffmpeg to finish the file; without it the unlimited wait would not end.
    ffmpeg.closeWriteChannel();
    ffmpeg.waitForFinished(-1);
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        *error = QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAll());
        return false;
    }
    return true;
}

} // namespace markings
