// A workshop's shared book on a PostgreSQL server on loopback (a throwaway cluster started here) against
// the same parts in the local SQLite file: every kind of search (exact, prefix, contains, smart) beside
// ROWS generated rows, each search asking its store whether anything changed, as the program does, and
// taking the parts' table from the copy held since. Measured turn about in one run (the machine is shared:
// only ratios of the same run are judged). Then the first search for a part another bench just added: the
// local file read again, the server's copy refreshed by that one part.
//
//   bench_shared_parts [ROWS [PARTS]]
#include "ComponentTable.h"
#include "GeneratedParts.h"
#include "PartsSearches.h"
#include "PgCluster.h"
#include "Timing.h"
#include "dataset/CachedTable.h"
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "lookup/SmartSearch.h"
#include "myparts/PgPartStore.h"
#include "myparts/SqlitePartStore.h"
#include "mypartsui/PartsTable.h"

#include "access/writer/AccessWriter.h"

#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using bench::generatedParts;
using bench::sideBySide;

int main(int argc, char **argv)
{
    const size_t rowCount = argc > 1 ? std::stoul(argv[1]) : 1000000;
    const size_t partCount = argc > 2 ? std::stoul(argv[2]) : 100000;
    QTemporaryDir dir;
    PgCluster cluster;
    if (!cluster.start()) {
        std::fprintf(stderr, "cannot start a PostgreSQL cluster: %s\n", qPrintable(cluster.error()));
        return 1;
    }
    std::printf("Generating %zu rows and %zu parts...\n", rowCount, partCount);
    {
        const adb::WriteTable rows = bench::componentTable(rowCount);
        adb::Error error;
        if (!adb::writeFile(dir.filePath(QStringLiteral("data.kzx")).toStdString(), {rows}, {}, &error)) {
            std::fprintf(stderr, "cannot write: %s\n", error.message.c_str());
            return 1;
        }
    }
    const std::vector<myparts::Part> parts = generatedParts(partCount);
    auto local = std::make_shared<myparts::SqlitePartStore>(dir.filePath(QStringLiteral("my-parts.sqlite")));
    auto shared = std::make_shared<myparts::PgPartStore>(cluster.uri());
    const double importLocalMs = bench::millisecondsOf([&] { local->import(parts, false); });
    const double importSharedMs = bench::millisecondsOf([&] { shared->import(parts, false); });
    std::printf("import of %zu parts: local file %.0f ms, server %.0f ms\n", partCount, importLocalMs,
                importSharedMs);

    const QString connection =
        Make_connection_string(dir.path() + u'/', QStringLiteral("data.kzx"), QString());
    bool allMet = true;
    const auto target = [&](const std::string &what, bool met) {
        std::printf("%-72s %s\n", what.c_str(), met ? "met" : "NOT MET");
        allMet = allMet && met;
    };

    // As the program holds them: the store asked at each search, the table kept until it changes.
    PartsSnapshot localParts(local);
    PartsSnapshot sharedParts(shared);
    DataSet withLocal;
    withLocal.setConnectionString(connection);
    withLocal.setCompanionSource([&] { return localParts.table(); });
    DataSet withShared;
    withShared.setConnectionString(connection);
    withShared.setCompanionSource([&] { return sharedParts.table(); });
    withLocal.cachedTable(QStringLiteral("data"))->readAll();

    const auto table = withLocal.cachedTable(QStringLiteral("data"));
    const adb::ColumnData &codes = table->column(table->columnIndex(QStringLiteral("SMD_code")));
    const QString code = QString::fromStdString(std::string(codes.value(rowCount / 2)));
    const auto searches = bench::partsSearches(code);
    std::printf("\n%-10s %10s %10s %12s %12s %8s\n", "search", "rows", "rows", "ms local", "ms server",
                "ratio");
    for (const bench::PartsSearch &search : searches) {
        const auto [ms, msShared] =
            sideBySide(bench::runSearch(withLocal, search), bench::runSearch(withShared, search), 21);
        std::printf("%-10s %10d %10d %12.3f %12.3f %8.2f\n", search.name, withLocal.RecordCount(),
                    withShared.RecordCount(), ms, msShared, msShared / ms);
        target(std::string(search.name) + " search, shared book / local file: at most 1.5",
               msShared <= 1.5 * ms);
    }

    // Another bench adds a part and the next search looks for it: the local file is read again (it names
    // no changes); the server's copy fetches the part its notice names.
    myparts::SqlitePartStore otherLocal(local->location());
    myparts::PgPartStore otherShared(cluster.uri());
    std::vector<double> localAfter, sharedAfter;
    int localFound = 0;
    int sharedFound = 0;
    constexpr int kAdds = 5;
    for (int i = 0; i < kAdds; ++i) {
        myparts::Part part = parts[size_t(i)];
        part.code = QStringLiteral("NEW%1-").arg(i) + part.code;
        const bench::PartsSearch forIt{"exact", 0, part.code};
        // The next search a moment after the other bench's commit, as a search at another desk is: the
        // server's notice of it is on its way for about a millisecond on a network.
        otherLocal.add(part);
        QThread::msleep(5);
        localAfter.push_back(bench::millisecondsOf(bench::runSearch(withLocal, forIt)));
        localFound += withLocal.RecordCount() == 1;
        otherShared.add(part);
        QThread::msleep(5);
        sharedAfter.push_back(bench::millisecondsOf(bench::runSearch(withShared, forIt)));
        sharedFound += withShared.RecordCount() == 1;
    }
    std::sort(localAfter.begin(), localAfter.end());
    std::sort(sharedAfter.begin(), sharedAfter.end());
    std::printf(
        "\nfirst exact search for a part another bench just added: local file %.1f ms (found %d of %d), "
        "server %.2f ms (found %d of %d)\n",
        localAfter[2], localFound, kAdds, sharedAfter[2], sharedFound, kAdds);
    target("the part another bench added found at the next search",
           localFound == kAdds && sharedFound == kAdds);
    return allMet ? 0 : 1;
}
