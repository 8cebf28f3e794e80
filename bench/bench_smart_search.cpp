// The smart code search on untidy input: what a pasted text of 10 to 1,000,000 characters costs in the
// seventh mode (the search `quorvel-db lookup` and the window run) and in the value label, and what the
// code index for one-character misreadings costs to build and to ask, on a table of ROWS generated rows.
// Each time is judged beside a reference measured in the same run (the machine is shared, so absolute
// times say little): the index build over the hash index build of the same column, a five-character search
// over one exact search, the 1,000,000-character search and label over those of 10 characters. Memory is
// judged in megabytes.
//
//   bench_smart_search [ROWS]
#include "ComponentTable.h"
#include "Memory.h"
#include "Timing.h"
#include "dataset/CachedTable.h"
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "dataset/NeighbourIndex.h"
#include "lookup/SmartSearch.h"
#include "lookup/ValueCode.h"

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::heldMegabytes;
using bench::medianMilliseconds;
using bench::millisecondsOf;

// Bytes the heap holds for the program: what it has asked for and not given back. (The resident size
// says little here: freed heap stays resident and is used again.)
// Time in ms of one run of `work`, and how far the heap held rose above what it held before (sampled
// every 0.2 ms while it runs, and once after).
std::pair<double, double> costOf(const std::function<void()> &work)
{
    const double resting = heldMegabytes();
    std::atomic<bool> done{false};
    double peak = resting;
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak, heldMegabytes());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const double ms = millisecondsOf(work);
    done = true;
    sampler.join();
    return {std::max(peak, heldMegabytes()) - resting, ms};
}

} // namespace

int main(int argc, char **argv)
{
    const size_t rowCount = argc > 1 ? std::stoul(argv[1]) : 1000000;
    QTemporaryDir dir;
    std::printf("Generating %zu rows...\n", rowCount);
    if (!bench::writeComponentFile(dir.filePath(QStringLiteral("data.kzx")).toStdString(), rowCount))
        return 1;
    const QString connection =
        Make_connection_string(dir.path() + u'/', QStringLiteral("data.kzx"), QString());
    DataSet smart;
    smart.setConnectionString(connection);
    bool allMet = true;
    const auto target = [&](const char *what, bool met) {
        std::printf("%-64s %s\n", what, met ? "met" : "NOT MET");
        allMet = allMet && met;
    };

    // The code index beside the hash index of the same folded column.
    auto table = smart.cachedTable(QStringLiteral("data"), QStringLiteral("SMD_code"));
    const int column = table->columnIndex(QStringLiteral("SMD_code"));
    const dataset::FoldedColumn &folded = table->folded(column);
    const auto [exactMb, exactFirstMs] = costOf([&] { table->exactIndex(column); });
    size_t entries = 0;
    const auto [indexMb, indexFirstMs] =
        costOf([&] { entries = dataset::NeighbourIndex(folded).entryCount(); });
    // Timed on medians, built turn about: one build of either varies several-fold on a busy machine.
    const adb::ColumnData &raw = table->column(column);
    const double exactBuildMs = medianMilliseconds([&] { dataset::ExactIndex index(folded, raw); }, 5);
    const double indexBuildMs = medianMilliseconds([&] { dataset::NeighbourIndex index(folded); }, 5);
    std::printf("\nindex build on %zu codes (median ms, first build ms): code index %.0f (%.0f) %.1f MB (%zu "
                "entries), hash index %.0f (%.0f) %.1f MB; code index build / hash index build: ratio %.1f\n",
                rowCount, indexBuildMs, indexFirstMs, indexMb, entries, exactBuildMs, exactFirstMs, exactMb,
                indexBuildMs / exactBuildMs);

    // The worst table for the code index: every code distinct and long (six characters).
    dataset::FoldedColumn distinct;
    distinct.offsets.push_back(0);
    for (size_t r = 0; r < rowCount; ++r) {
        char code[7];
        size_t n = r;
        for (char &c : code) {
            c = "0123456789abcdefghjklmnpqrstuvwxyz"[n % 34];
            n /= 34;
        }
        distinct.bytes.append(code, 6);
        distinct.offsets.push_back(uint32_t(distinct.bytes.size()));
    }
    const auto [distinctMb, distinctBuildMs] =
        costOf([&] { entries = dataset::NeighbourIndex(distinct).entryCount(); });
    std::printf("index build on %zu distinct six-character codes: %.0f ms %.1f MB (%zu entries)\n", rowCount,
                distinctBuildMs, distinctMb, entries);
    target("code index build / hash index build, same column: at most 6", indexBuildMs <= 6 * exactBuildMs);
    target("code index build on the table: at most 150 MB", indexMb <= 150);
    std::printf("(distinct six-character codes, the index's worst table, are not a target)\n");

    // Five-character texts, every rank asked, beside one exact search through the data set.
    const QString stored = QString::fromStdString(std::string(folded.value(rowCount / 2))).toUpper();
    DataSet exact;
    exact.setConnectionString(connection);
    exact.setSql(QStringLiteral("select * from data where SMD_code like :p"));
    exact.parameter(QStringLiteral("p")) = stored;
    const double exactMs = medianMilliseconds(
        [&] {
            exact.Close();
            exact.Open();
        },
        31);
    smartSearch(smart, stored); // builds the indexes
    std::printf("\n%-24s %6s %10s %10s\n", "five characters", "rows", "smart ms", "exact ms");
    double worstMs = 0;
    const QString padded = (stored + QStringLiteral("XXXX")).left(4);
    for (const QString &typed :
         {padded + u'P', u'X' + padded, QStringLiteral("0D0Q0"), QStringLiteral("ZZ9Y7")}) {
        size_t rows = 0;
        const double ms = medianMilliseconds([&] { rows = smartSearch(smart, typed).size(); }, 31);
        worstMs = std::max(worstMs, ms);
        std::printf("%-24s %6zu %10.3f %10.3f\n", qPrintable(typed), rows, ms, exactMs);
    }
    std::printf("(slowest five-character search / one exact search: ratio %.3f)\n", worstMs / exactMs);
    target("slowest five-character search / one exact search: at most 1", worstMs <= exactMs);

    // Pasted texts: a reading of look-alikes broken by blanks and hyphens, repeated.
    std::printf("\n%-12s %6s %14s %10s %14s %10s\n", "characters", "rows", "search ms", "search MB",
                "label ms", "label MB");
    double longWorstMb = 0;
    const auto pasted = [](int length) {
        return QStringLiteral("0I-8 B").repeated(length / 6 + 1).left(length);
    };
    const auto label = [](const QString &typed) {
        const QString text = smartIsLong(typed) ? smartLongTextNote() : valueCodeLabel(typed);
        (void)text;
    };
    for (const int length : {10, 100, 10000, 1000000}) {
        const QString typed = pasted(length);
        size_t rows = 0;
        const auto [searchMb, searchMs] = costOf([&] { rows = smartSearch(smart, typed).size(); });
        const auto [labelMb, labelMs] = costOf([&] { label(typed); });
        longWorstMb = std::max({longWorstMb, searchMb, labelMb});
        std::printf("%-12d %6zu %14.3f %10.1f %14.3f %10.1f\n", length, rows, searchMs, searchMb, labelMs,
                    labelMb);
    }
    // The verdicts on medians: one run of a 10-character search is too short to time alone.
    const QString ten = pasted(10);
    const QString million = pasted(1000000);
    const double tenSearchMs = medianMilliseconds([&] { smartSearch(smart, ten); }, 31);
    const double millionSearchMs = medianMilliseconds([&] { smartSearch(smart, million); }, 5);
    const double tenLabelMs = medianMilliseconds([&] { label(ten); }, 31);
    const double millionLabelMs = medianMilliseconds([&] { label(million); }, 31);
    std::printf(
        "(medians: search %.3f ms for 10 characters, %.3f ms for 1,000,000: ratio %.0f; label %.4f ms "
        "for 10, %.4f ms for 1,000,000: ratio %.2f)\n",
        tenSearchMs, millionSearchMs, millionSearchMs / tenSearchMs, tenLabelMs, millionLabelMs,
        millionLabelMs / tenLabelMs);
    target("1,000,000-character search / 10-character search: at most 2000",
           millionSearchMs <= 2000 * tenSearchMs);
    target("1,000,000-character label / 10-character label: at most 10", millionLabelMs <= 10 * tenLabelMs);
    target("pasted text up to 1,000,000 characters: at most 10 MB", longWorstMb <= 10);
    return allMet ? 0 : 1;
}
