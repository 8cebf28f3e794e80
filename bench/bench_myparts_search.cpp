// The user's parts beside a data file: every kind of search (exact, prefix, contains, smart) on ROWS
// generated rows with PARTS generated parts of the user, against the same search without them, measured
// turn about in one run (the machine is shared: only ratios of the same run are judged); and the memory the
// parts' table and what the searches build over it hold; then the first smart search after a part is added
// to a store of PARTS, against one with nothing added.
//
//   bench_myparts_search [ROWS [PARTS]]
#include "ComponentTable.h"
#include "GeneratedParts.h"
#include "Memory.h"
#include "PartsSearches.h"
#include "Timing.h"
#include "dataset/CachedTable.h"
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "lookup/SmartSearch.h"
#include "myparts/SqlitePartStore.h"
#include "mypartsui/PartsTable.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using bench::generatedParts;
using bench::heldMegabytes;
using bench::sideBySide;

int main(int argc, char **argv)
{
    const size_t rowCount = argc > 1 ? std::stoul(argv[1]) : 1000000;
    const size_t partCount = argc > 2 ? std::stoul(argv[2]) : 100000;
    QTemporaryDir dir;
    std::printf("Generating %zu rows and %zu parts...\n", rowCount, partCount);
    if (!bench::writeComponentFile(dir.filePath(QStringLiteral("data.kzx")).toStdString(), rowCount))
        return 1;
    std::vector<myparts::Part> parts = generatedParts(partCount);
    const QString connection =
        Make_connection_string(dir.path() + u'/', QStringLiteral("data.kzx"), QString());

    bool allMet = true;
    const auto target = [&](const std::string &what, bool met) {
        std::printf("%-72s %s\n", what.c_str(), met ? "met" : "NOT MET");
        allMet = allMet && met;
    };

    DataSet without;
    without.setConnectionString(connection);
    // The data file read and its code column's indexes built before anything is measured: what the file
    // holds is not the parts'.
    const auto buildIndexes = [](const dataset::CachedTable &table) {
        table.readAll();
        const int code = table.columnIndex(QStringLiteral("SMD_code"));
        table.exactIndex(code);
        table.sortedIndex(code);
        table.neighbourIndex(code);
    };
    buildIndexes(*without.cachedTable(QStringLiteral("data")));
    // The generated parts stand for what the store hands over; they are held across both measurements.
    const double restingMb = heldMegabytes();
    std::shared_ptr<const dataset::Companion> mine = partsCompanion(parts);
    // The parts' indexes as well: both tables searched alike, and what they hold counted as the parts'.
    buildIndexes(*mine->base());
    DataSet with;
    with.setConnectionString(connection);
    with.setCompanionSource([&] { return mine; });

    // A code stored in both, the start of one, a parameter, and a misread code.
    const auto table = without.cachedTable(QStringLiteral("data"));
    const adb::ColumnData &codes = table->column(table->columnIndex(QStringLiteral("SMD_code")));
    const QString code = QString::fromStdString(std::string(codes.value(rowCount / 2)));
    const auto searches = bench::partsSearches(code);
    std::printf("\n%-10s %10s %10s %12s %12s %8s\n", "search", "rows", "rows+mine", "ms", "ms+mine", "ratio");
    for (const bench::PartsSearch &search : searches) {
        const auto [ms, msMine] =
            sideBySide(bench::runSearch(without, search), bench::runSearch(with, search), 21);
        std::printf("%-10s %10d %10d %12.3f %12.3f %8.2f\n", search.name, without.RecordCount(),
                    with.RecordCount(), ms, msMine, msMine / ms);
        target(std::string(search.name) + " search with the parts / without: at most 1.3",
               msMine <= 1.3 * ms);
    }
    with.Close();
    const double heldMb = heldMegabytes() - restingMb;
    std::printf("\nheld by %zu parts' table and what the searches built over it: %.1f MB\n", partCount,
                heldMb);
    target("memory of the parts: at most 60 MB", heldMb <= 60);

    // The first search after a part is added, as the program adds it: through the snapshot that hands the
    // parts to the searches, so that the part joins the parts read before as one more row.
    auto store = std::make_shared<myparts::SqlitePartStore>(dir.filePath(QStringLiteral("mine.sqlite")));
    store->import(parts, false);
    PartsSnapshot snapshot(store);
    DataSet fromStore;
    fromStore.setConnectionString(connection);
    fromStore.setCompanionSource([&] { return snapshot.table(); });
    // The same parts in a store nobody changes: searches with nothing added, turn about with the others.
    auto untouchedStore =
        std::make_shared<myparts::SqlitePartStore>(dir.filePath(QStringLiteral("untouched.sqlite")));
    untouchedStore->import(parts, false);
    PartsSnapshot untouched(untouchedStore);
    DataSet fromUntouched;
    fromUntouched.setConnectionString(connection);
    fromUntouched.setCompanionSource([&] { return untouched.table(); });
    const QString typed = code + u'X';
    smartSearch(fromStore, typed);
    smartSearch(fromUntouched, typed);
    std::vector<double> unchanged, afterAdd;
    for (int i = 0; i < 21; ++i) {
        unchanged.push_back(bench::millisecondsOf([&] { smartSearch(fromUntouched, typed); }));
        myparts::Part added = parts.front();
        added.code = QStringLiteral("ADDED%1").arg(i);
        snapshot.add(added);
        afterAdd.push_back(bench::millisecondsOf([&] { smartSearch(fromStore, typed); }));
    }
    std::sort(unchanged.begin(), unchanged.end());
    std::sort(afterAdd.begin(), afterAdd.end());
    std::printf(
        "\nsmart search with %zu stored parts: %.3f ms; the first after adding one: %.3f ms (%.1f times)\n",
        partCount, unchanged[10], afterAdd[10], afterAdd[10] / unchanged[10]);
    target("first search after adding a part / a search with nothing added: at most 1.5",
           afterAdd[10] <= 1.5 * unchanged[10]);
    return allMet ? 0 : 1;
}
