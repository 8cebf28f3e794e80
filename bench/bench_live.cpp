// The live view in the photo window, fed with generated videos through the camera's frame path (offscreen),
// side by side in one run:
//   preview   frames that reach the picture with reading running, of the video's frames, beside the frames
//             the same video gives played alone (nothing reading); target: at least 90% shown while reading
//   steady    the wait from the first sharp frame of a marking to its steady reading, against one photo
//             reading of that same frame; target: at most 3 times
//   memory    resident size over a long run of a short video played again and again; target: no growth past
//             the first minute beyond 10 MB
//
//   bench_live [--seconds S]   the length of the memory run (default 600, ten minutes)
#include "MarkingImages.h"
#include "MarkingVideos.h"
#include "Memory.h"
#include "Timing.h"
#include "lookup/SmartSearch.h"
#include "photo/FrameVote.h"
#include "photo/LiveReader.h"
#include "photo/LiveSource.h"
#include "photo/LiveView.h"
#include "photo/PhotoView.h"
#include "photo/PhotoWindow.h"
#include "photo/ReadingService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Codes the reader reads right as its best reading, frame after frame.
constexpr unsigned kSeeds[] = {7, 20, 2, 6, 22};

markings::VideoPlan planFor(unsigned seed, unsigned next)
{
    markings::VideoPlan plan;
    plan.first = markings::generate(seed, markings::Difficulty::Clean).image;
    plan.second = markings::generate(next, markings::Difficulty::Clean).image;
    // A camera's pace and size.
    plan.fps = 30;
    plan.size = QSize(640, 480);
    plan.firstSeconds = 6;
    plan.secondSeconds = 2;
    return plan;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Played
{
    int frames = 0;       // that reached the picture
    double steadyMs = -1; // from the first sharp frame to the first steady reading
    QImage firstSharp;    // that frame
    QString steady;       // the first steady reading
};

// Plays path in the window's live view, reading as it plays, until the video ends.
Played play(PhotoWindow &window, const QString &path, double sharpSeconds)
{
    Played played;
    QElapsedTimer clock;
    qint64 sharpAt = -1;
    bool ended = false;
    LiveView *live = window.live;
    const auto frames = QObject::connect(live->source, &LiveSource::frameArrived, &window,
                                         [&](const QVideoFrame &frame, qint64 time) {
                                             ++played.frames;
                                             if (sharpAt < 0 && time >= qint64(sharpSeconds * 1e6)) {
                                                 sharpAt = clock.elapsed();
                                                 played.firstSharp = frame.toImage();
                                             }
                                         });
    const auto steady = QObject::connect(live->reader, &LiveReader::steadyChanged, &window, [&] {
        if (played.steadyMs < 0 && sharpAt >= 0) {
            played.steadyMs = double(clock.elapsed() - sharpAt);
            played.steady = live->reader->vote().steady()->text;
        }
    });
    const auto end = QObject::connect(live->source, &LiveSource::ended, &window, [&] { ended = true; });
    clock.start();
    live->startVideo(path);
    while (!ended && clock.elapsed() < 120000)
        QTest::qWait(20);
    QObject::disconnect(frames);
    QObject::disconnect(steady);
    QObject::disconnect(end);
    live->stop();
    QTest::qWait(200);
    return played;
}

// The same video through a source of its own with nothing reading: each frame converted as the picture
// takes it.
int playAlone(const QString &path)
{
    LiveSource source;
    int frames = 0;
    bool ended = false;
    QObject::connect(&source, &LiveSource::frameArrived, [&](const QVideoFrame &frame) {
        if (!frame.toImage().isNull())
            ++frames;
    });
    QObject::connect(&source, &LiveSource::ended, [&] { ended = true; });
    QElapsedTimer clock;
    clock.start();
    source.startFile(path);
    while (!ended && clock.elapsed() < 120000)
        QTest::qWait(20);
    return frames;
}

} // namespace

int main(int argc, char **argv)
{
    chooseMediaBackend();
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    int memorySeconds = 600;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            memorySeconds = std::max(60, std::atoi(argv[i + 1]));
    }
    QTemporaryDir dir;
    PhotoWindow window;
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);

    std::printf("preview and steady reading: 640x480, 30 frames a second, %zu videos\n", std::size(kSeeds));
    std::printf("%-6s %-7s %8s %8s %8s %10s %10s %6s\n", "seed", "code", "frames", "shown", "alone",
                "steady ms", "photo ms", "ratio");
    std::vector<double> shownShare, steadyRatio;
    for (size_t i = 0; i < std::size(kSeeds); ++i) {
        const unsigned seed = kSeeds[i];
        const markings::VideoPlan plan = planFor(seed, kSeeds[(i + 1) % std::size(kSeeds)]);
        const QString path = dir.filePath(QStringLiteral("live-%1.mp4").arg(seed));
        QString error;
        if (!markings::writeVideo(plan, path, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const int total = markings::videoFrameCount(plan);
        const int alone = playAlone(path);
        const Played reading = play(window, path, plan.focusSeconds);

        // One photo reading of the first sharp frame, as the window reads a photo: on the window's worker,
        // its engine loaded.
        std::vector<double> photo;
        for (int run = 0; run < 4 && !reading.firstSharp.isNull(); ++run) {
            bool done = false;
            const auto finished =
                QObject::connect(window.service, &ReadingService::finished, [&] { done = true; });
            QElapsedTimer clock;
            clock.start();
            window.service->start(reading.firstSharp, QRect());
            while (!done)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QObject::disconnect(finished);
            if (run > 0)
                photo.push_back(double(clock.elapsed()));
        }
        const double photoMs = median(photo);
        const double ratio = reading.steadyMs >= 0 && photoMs > 0 ? reading.steadyMs / photoMs : -1;
        shownShare.push_back(100.0 * reading.frames / total);
        if (ratio >= 0)
            steadyRatio.push_back(ratio);
        const QString code = markings::generate(seed, markings::Difficulty::Clean).code;
        std::printf("%-6u %-7s %8d %8d %8d %10.0f %10.0f %6.2f%s\n", seed, qPrintable(code), total,
                    reading.frames, alone, reading.steadyMs, photoMs, ratio,
                    smartFoldLookalikes(reading.steady) == smartFoldLookalikes(code) ? "" : "  (read wrong)");
        std::fflush(stdout);
    }
    std::printf("preview: %.1f%% of the frames shown while reading (median; target at least 90%%)\n",
                median(shownShare));
    std::printf("steady reading: %.2f times one photo reading (median; target at most 3)\n",
                median(steadyRatio));
    std::fflush(stdout);

    // Memory: the first video again and again for memorySeconds, its resident size sampled every second.
    const markings::VideoPlan plan = planFor(kSeeds[0], kSeeds[1]);
    const QString path = dir.filePath(QStringLiteral("live-%1.mp4").arg(kSeeds[0]));
    QElapsedTimer clock;
    clock.start();
    long atMinute = 0, highest = 0, last = 0;
    int plays = 0;
    bool ended = true;
    QObject::connect(window.live->source, &LiveSource::ended, &window, [&] { ended = true; });
    while (clock.elapsed() < qint64(memorySeconds) * 1000) {
        if (ended) {
            ended = false;
            ++plays;
            window.live->startVideo(path);
        }
        QTest::qWait(1000);
        last = bench::residentKiB();
        if (atMinute == 0 && clock.elapsed() >= 60000)
            atMinute = last;
        if (atMinute != 0)
            highest = std::max(highest, last);
    }
    window.live->stop();
    std::printf("memory: %d s (%d plays of %.0f s), resident %ld KiB at one minute, at most %ld KiB after, "
                "%ld KiB at the end: growth %.1f MB (target at most 10 MB)\n",
                memorySeconds, plays, plan.firstSeconds + plan.secondSeconds, atMinute, highest, last,
                double(highest - atMinute) / 1024.0);
    return 0;
}
