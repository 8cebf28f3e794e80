// Reading markings from drawn photos: how often the code is found, and the time per image against one
// plain `tesseract IMG - --psm 6` call on the same image, side by side in one run.
//
//   bench_ocr [--count N] [--first SEED] [--set clean|hard|both|varied|all] [--keep DIR] [--misses]
//             [--no-peer] [--loaded]
//   bench_ocr --worst [--budget MS]
//   bench_ocr --threads [--count N]
//
// --set varied reads the pictures drawn another way (faces, lettering, bodies and light the clean and hard
// sets lack; see MarkingImages.h), to show how well what was tuned on the two carries over; "all" reads
// the three sets. Seeds from 90000 on are the held-out ones: nothing is tuned on them.
// --no-peer skips the command-line calls (found figures only, for quick trials; no time ratio to judge).
// --loaded runs the whole measurement beside two busy processes it starts, as on a loaded machine; both
// readers meet the same load, so the ratio stays fair.
// --worst times the crafted worst cases instead (dot grids, a long strip, noise, a board's print, a 40 MP
// photo), each read once as the program reads it, within its time budget. Target: none above 5 s. --budget
// sets another budget: how long past it a reading still runs is the longest step that cannot be stopped.
// --threads reads N pictures (half clean, half hard) each way the engine's work can be spread over threads,
// turn about on each picture, first as the machine is, then beside two busy processes it starts: the median
// time and the processor time per picture of each way.
//
// A code counts as found when, folded as the smart search folds look-alike characters, it equals one of
// the first three readings. Each image is written to a PNG file; the engine reads it with loadPhoto (as the
// program does) and the command-line peer reads the same file. The time ratio is that of the medians.
// Targets: found among the first three, clean at least 93%, hard at least 80% (the varied set, standing for
// pictures nobody tuned on, at least 65%); first reading right, clean at least 85%, hard at least 65%; every
// font at least 75% found on the clean set; the time ratio at most 1.5 on every set.
#include "MarkingImages.h"
#include "Timing.h"
#include "lookup/SmartSearch.h"
#include "ocr/MarkingReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Tally
{
    int found = 0;
    int total = 0;
    void add(bool hit) { found += hit ? 1 : 0, ++total; }
    double percent() const { return total ? 100.0 * found / total : 0; }
};

bool foundIn(const QString &code, const QStringList &readings, int first)
{
    const QString wanted = smartFoldLookalikes(code);
    for (int i = 0; i < std::min(first, int(readings.size())); ++i) {
        if (smartFoldLookalikes(readings[i]) == wanted)
            return true;
    }
    return false;
}

// The peer's output: its lines with letters and digits only, the first non-empty one first.
QStringList peerReadings(const QByteArray &out)
{
    QStringList lines;
    for (const QByteArray &raw : out.split('\n')) {
        QString line;
        for (const QChar c : QString::fromUtf8(raw)) {
            if (c.isLetterOrNumber())
                line += c;
        }
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// Each crafted picture read once; true when none took more than 5 s.
bool timeWorstCases(ocr::MarkingReader &reader)
{
    bool met = true;
    for (const markings::WorstCase which : markings::allWorstCases) {
        const QImage image = markings::worstCase(which);
        QElapsedTimer t;
        t.start();
        const std::vector<ocr::Reading> readings = reader.read(image);
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        met = met && seconds <= 5;
        std::printf("  %-24s %6.2f s, %zu readings%s\n", markings::worstCaseName(which), seconds,
                    readings.size(), reader.stoppedAtBudget() ? ", stopped at the budget" : "");
        std::fflush(stdout);
    }
    std::printf("slowest crafted picture within 5 s: %s\n", met ? "yes" : "NO");
    return met;
}

// Every reading shown, by the confidence shown: how many were the code.
struct Calibration
{
    static constexpr int bands[] = {0, 50, 70, 80, 90}; // lower edges
    Tally byBand[std::size(bands)];
    void add(const std::vector<ocr::Reading> &readings, const QString &code)
    {
        for (const ocr::Reading &r : readings) {
            int band = 0;
            while (band + 1 < int(std::size(bands)) && r.confidence >= bands[band + 1])
                ++band;
            byBand[band].add(smartFoldLookalikes(r.text) == smartFoldLookalikes(code));
        }
    }
    void print() const
    {
        std::printf("  confidence shown -> share of those readings that were the code:\n");
        for (size_t i = 0; i < std::size(bands); ++i)
            std::printf("    %3d-%3d%%: %5.1f%% of %d\n", bands[i],
                        i + 1 < std::size(bands) ? bands[i + 1] - 1 : 100, byBand[i].percent(),
                        byBand[i].total);
    }
};

// Two processes that keep a core each busy while they live: the loaded machine a reading may meet.
class BusyProcesses
{
public:
    BusyProcesses()
    {
        for (int i = 0; i < 2; ++i) {
            spinners_.push_back(std::make_unique<QProcess>());
            spinners_.back()->start(QStringLiteral("sh"),
                                    {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            spinners_.back()->waitForStarted();
        }
    }
    ~BusyProcesses()
    {
        for (auto &spinner : spinners_) {
            spinner->kill();
            spinner->waitForFinished();
        }
    }
    BusyProcesses(const BusyProcesses &) = delete;
    BusyProcesses &operator=(const BusyProcesses &) = delete;

private:
    std::vector<std::unique_ptr<QProcess>> spinners_;
};

// The median wall and processor time per picture of each threading, read turn about.
void compareThreading(int count)
{
    struct Way
    {
        const char *name;
        ocr::Threading threading;
        std::unique_ptr<ocr::MarkingReader> reader = std::make_unique<ocr::MarkingReader>();
        std::vector<double> wall = {};
        std::vector<double> cpu = {};
        int found = 0;
    };
    std::vector<Way> ways;
    ways.push_back({"OpenMP as the library asks", ocr::Threading::OpenMp});
    ways.push_back({"one engine, OpenMP held to it", ocr::Threading::Serial});
    ways.push_back({"two engines, OpenMP held", ocr::Threading::TwoEngines});
    for (Way &way : ways) {
        way.reader->setThreading(way.threading);
        way.reader->setTimeBudget(1'000'000); // the whole reading, however long
        way.reader->read(markings::generate(1, markings::Difficulty::Clean).image); // engines loaded
    }
    for (const bool busy : {false, true}) {
        const std::unique_ptr<BusyProcesses> load = busy ? std::make_unique<BusyProcesses>() : nullptr;
        for (Way &way : ways)
            way.wall.clear(), way.cpu.clear(), way.found = 0;
        for (int i = 0; i < count; ++i) {
            const auto difficulty = i % 2 ? markings::Difficulty::Hard : markings::Difficulty::Clean;
            const markings::Marking m = markings::generate(uint32_t(1000 + i), difficulty);
            for (Way &way : ways) {
                std::vector<ocr::Reading> readings;
                const bench::Times t = bench::timed([&] { readings = way.reader->read(m.image); });
                way.wall.push_back(t.wallMs);
                way.cpu.push_back(t.cpuMs);
                QStringList texts;
                for (const ocr::Reading &r : readings)
                    texts << r.text;
                way.found += foundIn(m.code, texts, 3) ? 1 : 0;
            }
        }
        std::printf("%s, %d pictures:\n", busy ? "beside two busy processes" : "the machine as it is", count);
        for (const Way &way : ways)
            std::printf("  %-32s median %6.0f ms, processor %6.0f ms, found %d\n", way.name, median(way.wall),
                        median(way.cpu), way.found);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int count = 200;
    uint32_t first = 1;
    QString which = QStringLiteral("both");
    QString keep;
    bool misses = false;
    bool withPeer = true;
    ocr::MarkingReader reader;
    bool worst = false;
    bool threads = false;
    bool loaded = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--count") && i + 1 < args.size())
            count = args[++i].toInt();
        else if (a == QLatin1String("--first") && i + 1 < args.size())
            first = args[++i].toUInt();
        else if (a == QLatin1String("--set") && i + 1 < args.size())
            which = args[++i];
        else if (a == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else if (a == QLatin1String("--misses"))
            misses = true;
        else if (a == QLatin1String("--no-peer"))
            withPeer = false;
        else if (a == QLatin1String("--worst"))
            worst = true;
        else if (a == QLatin1String("--budget") && i + 1 < args.size())
            reader.setTimeBudget(args[++i].toInt());
        else if (a == QLatin1String("--threads"))
            threads = true;
        else if (a == QLatin1String("--loaded"))
            loaded = true;
        else {
            std::fprintf(stderr,
                         "usage: bench_ocr [--count N] [--first SEED] [--set clean|hard|both|varied|all] "
                         "[--keep DIR] [--misses] [--no-peer] [--loaded] | --worst [--budget MS] | "
                         "--threads [--count N]\n");
            return 2;
        }
    }

    QTemporaryDir temp;
    const QString dir = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(dir);
    QString error;
    if (!reader.isAvailable(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (worst)
        return timeWorstCases(reader) ? 0 : 1;
    if (threads) {
        compareThreading(args.contains(QLatin1String("--count")) ? count : 12);
        return 0;
    }

    struct Set
    {
        const char *name;
        markings::Difficulty difficulty;
    };
    std::vector<Set> sets;
    const bool all = which == QLatin1String("all");
    if (all || which == QLatin1String("both") || which == QLatin1String("clean"))
        sets.push_back({"clean", markings::Difficulty::Clean});
    if (all || which == QLatin1String("both") || which == QLatin1String("hard"))
        sets.push_back({"hard", markings::Difficulty::Hard});
    if (all || which == QLatin1String("varied"))
        sets.push_back({"varied", markings::Difficulty::Varied});
    if (sets.empty()) {
        std::fprintf(stderr, "bench_ocr: no set called %s\n", qPrintable(which));
        return 2;
    }

    const std::unique_ptr<BusyProcesses> load = loaded ? std::make_unique<BusyProcesses>() : nullptr;
    if (loaded)
        std::printf("beside two busy processes\n");
    bool met = true;
    for (const Set &set : sets) {
        Tally ours, ours1, peer;
        Calibration calibration;
        QMap<QString, Tally> byFont, byLook;
        std::vector<double> ourMs, peerMs;
        for (int i = 0; i < count; ++i) {
            const uint32_t seed = first + uint32_t(i);
            const markings::Marking m = markings::generate(seed, set.difficulty);
            const QString file = QStringLiteral("%1/%2-%3.png").arg(dir, QLatin1String(set.name)).arg(seed);
            m.image.save(file, "PNG");

            QElapsedTimer t;
            QStringList peerLines;
            if (withPeer) {
                t.start();
                QProcess tesseract;
                tesseract.start(QStringLiteral("tesseract"),
                                {file, QStringLiteral("-"), QStringLiteral("--psm"), QStringLiteral("6")});
                tesseract.waitForFinished(-1);
                peerMs.push_back(double(t.nsecsElapsed()) / 1e6);
                // A peer that did not run would make the ratio meaningless.
                if (tesseract.error() != QProcess::UnknownError ||
                    tesseract.exitStatus() != QProcess::NormalExit || tesseract.exitCode() != 0) {
                    std::fprintf(stderr, "the tesseract command failed on %s: %s%s\n", qPrintable(file),
                                 qPrintable(tesseract.errorString()),
                                 tesseract.readAllStandardError().trimmed().prepend(" ").constData());
                    return 1;
                }
                peerLines = peerReadings(tesseract.readAllStandardOutput());
            }

            t.start();
            const QImage photo = ocr::loadPhoto(file, nullptr);
            const std::vector<ocr::Reading> readings = reader.read(photo);
            ourMs.push_back(double(t.nsecsElapsed()) / 1e6);

            QStringList texts;
            for (const ocr::Reading &r : readings)
                texts << r.text;
            const bool hit = foundIn(m.code, texts, 3);
            calibration.add(readings, m.code);
            ours.add(hit);
            ours1.add(foundIn(m.code, texts, 1));
            peer.add(foundIn(m.code, peerLines, 3));
            byFont[m.font].add(hit);
            if (!m.look.isEmpty())
                byLook[m.look].add(hit);
            if (misses && !hit)
                std::printf("  miss %s seed %u: %s (%s, turn %d) read [%s]\n", set.name, seed,
                            qPrintable(m.code), qPrintable(m.font), m.turn,
                            qPrintable(texts.join(QLatin1Char(' '))));
        }
        const double ratio = median(ourMs) / std::max(1e-9, median(peerMs));
        // The varied set stands for pictures nobody tuned on, easy and hard mixed: the figure asked of those.
        const bool clean = set.difficulty == markings::Difficulty::Clean;
        const bool hard = set.difficulty == markings::Difficulty::Hard;
        const double target = clean ? 93 : hard ? 80 : 65;
        const double firstTarget = clean ? 85 : hard ? 65 : 0;
        bool fontsMet = true;
        for (const Tally &t : byFont)
            fontsMet = fontsMet && (!clean || t.percent() >= 75);
        met = met && ours.percent() >= target && ours1.percent() >= firstTarget && fontsMet &&
              (!withPeer || ratio <= 1.5);
        std::printf("%s set, %d images (seeds %u to %u)\n", set.name, count, first,
                    first + uint32_t(count) - 1);
        std::printf("  found among the first three: %5.1f%% (target %.0f%%); first reading right: %5.1f%%",
                    ours.percent(), target, ours1.percent());
        if (firstTarget > 0)
            std::printf(" (target %.0f%%)", firstTarget);
        std::printf("\n");
        if (withPeer)
            std::printf("  plain tesseract --psm 6:     %5.1f%%\n", peer.percent());
        if (clean)
            std::printf("  by font (target at least 75%% each):\n");
        for (auto it = byFont.cbegin(); it != byFont.cend(); ++it)
            std::printf("    %-22s %5.1f%% of %d\n", qPrintable(it.key()), it->percent(), it->total);
        for (auto it = byLook.cbegin(); it != byLook.cend(); ++it)
            std::printf("    lettering %-12s %5.1f%% of %d\n", qPrintable(it.key()), it->percent(),
                        it->total);
        calibration.print();
        if (withPeer)
            std::printf(
                "  median time per image: ours %.0f ms, tesseract %.0f ms, ratio %.2f (target at most 1.5)\n",
                median(ourMs), median(peerMs), ratio);
        else
            std::printf("  median time per image: ours %.0f ms (no peer, no ratio judged)\n", median(ourMs));
    }
    std::printf("%s\n",
                met ? (withPeer ? "targets met" : "found targets met (time not judged)") : "targets NOT met");
    return met ? 0 : 1;
}
