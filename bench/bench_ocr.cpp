// Reading markings from drawn photos: how often the code is found, and the time per image against one
// plain `tesseract IMG - --psm 6` call on the same image, side by side in one run.
//
//   bench_ocr [--count N] [--first SEED] [--set clean|hard|both] [--keep DIR] [--misses] [--no-peer]
//
// --no-peer skips the command-line calls (found figures only, for quick trials; no time ratio to judge).
//
// A code counts as found when, folded as the smart search folds look-alike characters, it equals one of
// the first three readings. Each image is written to a PNG file; the engine reads it with loadPhoto (as the
// program does) and the command-line peer reads the same file. The time ratio is that of the medians.
// Targets: clean set at least 85% found, hard set at least 60%, ratio at most 8.
#include "MarkingImages.h"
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
        else {
            std::fprintf(stderr, "usage: bench_ocr [--count N] [--first SEED] [--set clean|hard|both] "
                                 "[--keep DIR] [--misses] [--no-peer]\n");
            return 2;
        }
    }

    QTemporaryDir temp;
    const QString dir = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(dir);
    ocr::MarkingReader reader;
    QString error;
    if (!reader.isAvailable(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    struct Set
    {
        const char *name;
        markings::Difficulty difficulty;
    };
    std::vector<Set> sets;
    if (which != QLatin1String("hard"))
        sets.push_back({"clean", markings::Difficulty::Clean});
    if (which != QLatin1String("clean"))
        sets.push_back({"hard", markings::Difficulty::Hard});

    bool met = true;
    for (const Set &set : sets) {
        Tally ours, ours1, peer;
        QMap<QString, Tally> byFont;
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
            ours.add(hit);
            ours1.add(foundIn(m.code, texts, 1));
            peer.add(foundIn(m.code, peerLines, 3));
            byFont[m.font].add(hit);
            if (misses && !hit)
                std::printf("  miss %s seed %u: %s (%s, turn %d) read [%s]\n", set.name, seed,
                            qPrintable(m.code), qPrintable(m.font), m.turn,
                            qPrintable(texts.join(QLatin1Char(' '))));
        }
        const double ratio = median(ourMs) / std::max(1e-9, median(peerMs));
        const double target = set.difficulty == markings::Difficulty::Clean ? 85 : 60;
        met = met && ours.percent() >= target && (!withPeer || ratio <= 8);
        std::printf("%s set, %d images (seeds %u to %u)\n", set.name, count, first,
                    first + uint32_t(count) - 1);
        std::printf("  found among the first three: %5.1f%% (target %.0f%%); first reading right: %5.1f%%\n",
                    ours.percent(), target, ours1.percent());
        if (withPeer)
            std::printf("  plain tesseract --psm 6:     %5.1f%%\n", peer.percent());
        for (auto it = byFont.cbegin(); it != byFont.cend(); ++it)
            std::printf("    %-22s %5.1f%% of %d\n", qPrintable(it.key()), it->percent(), it->total);
        if (withPeer)
            std::printf(
                "  median time per image: ours %.0f ms, tesseract %.0f ms, ratio %.2f (target at most 8)\n",
                median(ourMs), median(peerMs), ratio);
        else
            std::printf("  median time per image: ours %.0f ms (no peer, no ratio judged)\n", median(ourMs));
    }
    std::printf("%s\n",
                met ? (withPeer ? "targets met" : "found targets met (time not judged)") : "targets NOT met");
    return met ? 0 : 1;
}
