// Narrowing words in the smart search: "1A SOT-23 nxp" beside "1A" alone, on a table of ROWS generated
// rows, turn about in one run (the machine is shared, so only the ratio is judged). The first narrowed
// search, which also gathers the table's packages and makers, is shown apart.
//
//   bench_narrowing [ROWS]
#include "ComponentTable.h"
#include "Timing.h"
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "lookup/Narrowing.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const size_t rowCount = argc > 1 ? std::stoul(argv[1]) : 1000000;
    QTemporaryDir dir;
    std::printf("Generating %zu rows...\n", rowCount);
    if (!bench::writeComponentFile(dir.filePath(QStringLiteral("data.kzx")).toStdString(), rowCount))
        return 1;
    DataSet set;
    set.setConnectionString(Make_connection_string(dir.path() + u'/', QStringLiteral("data.kzx"), QString()));
    bool allMet = true;
    std::printf("%-28s %6s %10s %10s %10s %7s\n", "search", "rows", "plain ms", "narrow ms", "first ms",
                "ratio");
    for (const auto &[code, words] :
         {std::pair{"1A", " SOT-23 nxp"}, std::pair{"7K", " 2.9x1.3 brv"}, std::pair{"1AM", " sot23 nxp"}}) {
        const QString plain = QString::fromLatin1(code);
        const QString narrowed = plain + QString::fromLatin1(words);
        smartSearch(set, plain); // reads the column and builds the code's indexes
        size_t plainRows = 0;
        size_t narrowedRows = 0;
        const double firstMs = bench::millisecondsOf([&] { narrowedSmartSearch(set, narrowed); });
        std::vector<double> plainMs;
        std::vector<double> narrowedMs;
        for (int turn = 0; turn < 31; ++turn) {
            plainMs.push_back(bench::millisecondsOf([&] { plainRows = smartSearch(set, plain).size(); }));
            narrowedMs.push_back(bench::millisecondsOf(
                [&] { narrowedRows = narrowedSmartSearch(set, narrowed).hits.size(); }));
        }
        std::sort(plainMs.begin(), plainMs.end());
        std::sort(narrowedMs.begin(), narrowedMs.end());
        const double ratio = narrowedMs[15] / plainMs[15];
        std::printf("%-28s %6zu %10.2f %10.2f %10.1f %7.2f  (%zu rows narrowed)\n", qPrintable(narrowed),
                    plainRows, plainMs[15], narrowedMs[15], firstMs, ratio, narrowedRows);
        allMet = allMet && ratio <= 1.2;
    }
    std::printf("narrowed search / the same search without the words: at most 1.2  %s\n",
                allMet ? "met" : "NOT MET");
    return allMet ? 0 : 1;
}
