// The user's parts: importing a CSV of N rows (default 100,000) with `quorvel-db mine import`, side by
// side with the sqlite3 command's own `.import` of the same file into a new database, turn about, medians
// of five runs each; the same import through the library in this process is shown beside them. Then the
// heap that N stored parts hold once loaded with `all()`, and the heap at its peak while the search's table
// of them is built, from all() and from visit() (the program's way).
//
// Targets: the command's import at most 2 times sqlite3's; the table built from visit() at most 60 MB more
// heap at its peak.
// Exit status 1 when one is missed.
//
//   bench_myparts [ROWS]
#include "Memory.h"
#include "Timing.h"
#include "myparts/PartsCsv.h"
#include "myparts/SqlitePartStore.h"
#include "mypartsui/PartsTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using bench::heldMegabytes;
using bench::millisecondsOf;

// Rows like a data file's: short codes and types, a repeated function, case and maker, a description of
// some forty characters, drawing names.
QByteArray generatedCsv(int rows)
{
    std::mt19937 random(31);
    const char *const functions[] = {"NPN三极管", "PNP三极管", "肖特基二极管", "稳压二极管", "N沟道MOSFET"};
    const char *const cases[] = {"SOT-23", "SOT-323", "SOD-123", "SOT-89", "SC-70"};
    const char *const makers[] = {"NXP", "ON", "ROHM,Rohm Semiconductor", "TI", "Diodes"};
    const char letters[] = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789";
    QByteArray csv = "SMD_code,Type,Function,Short_description,Case,mnf,Pinout,SCH,st\n";
    for (int i = 0; i < rows; ++i) {
        QByteArray code;
        for (int k = 0; k < 3; ++k)
            code += letters[random() % (sizeof letters - 1)];
        code += QByteArray::number(i);
        csv += code + ",BC" + QByteArray::number(800 + int(random() % 200)) + "X," + functions[random() % 5] +
               ",\"Vceo " + QByteArray::number(20 + int(random() % 80)) +
               "V, Ic 100mA, hFE 110-220, 250mW\"," + cases[random() % 5] + ",\"" + makers[random() % 5] +
               "\",1A,NPN," + cases[random() % 5] + "\n";
    }
    return csv;
}

double commandMs(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double ms = millisecondsOf([&] {
        process.start(program, arguments);
        process.waitForFinished(-1);
    });
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        std::exit(1);
    }
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    const QString csvPath = dir.filePath("parts.csv");
    {
        QFile csv(csvPath);
        if (!csv.open(QIODevice::WriteOnly) || csv.write(generatedCsv(rows)) < 0)
            return 1;
    }

    constexpr int runs = 5;
    std::vector<double> ours, theirs, library;
    for (int run = 0; run < runs; ++run) {
        const QString mine = dir.filePath(QStringLiteral("mine%1.sqlite").arg(run));
        const QString sqlite = dir.filePath(QStringLiteral("sqlite%1.db").arg(run));
        const QString inProcess = dir.filePath(QStringLiteral("library%1.sqlite").arg(run));
        ours.push_back(commandMs(QStringLiteral(QUORVEL_DB_BINARY),
                                 {"mine", "import", csvPath, "--file", mine, "--lang", "en"}));
        theirs.push_back(
            commandMs(QStringLiteral("sqlite3"), {sqlite, ".import --csv " + csvPath + " parts"}));
        library.push_back(millisecondsOf([&] {
            QFile csv(csvPath);
            csv.open(QIODevice::ReadOnly);
            const myparts::PartsFromCsv read = myparts::readPartsCsv(csv.readAll());
            myparts::SqlitePartStore(inProcess).import(read.parts, false);
        }));
    }
    const double ratio = median(ours) / median(theirs);
    std::printf("import of %d rows, medians of %d runs turn about:\n", rows, runs);
    std::printf("  quorvel-db mine import           %8.1f ms\n", median(ours));
    std::printf("  sqlite3 .import                  %8.1f ms\n", median(theirs));
    std::printf("  readPartsCsv + import (library)  %8.1f ms\n", median(library));
    std::printf("  quorvel-db time divided by sqlite3 time: %.2f (target at most 2)\n", ratio);

    // The peak while the search's table of the parts is built: from all parts at once (all(), then the table)
    // and from the parts handed on one at a time (visit()).
    double held = 0;
    double peakWhole = 0;
    double peakVisited = 0;
    size_t loaded = 0;
    {
        myparts::SqlitePartStore store(dir.filePath("mine0.sqlite"));
        const double before = heldMegabytes();
        {
            const std::vector<myparts::Part> parts = store.all();
            held = heldMegabytes() - before;
            loaded = parts.size();
            const auto table = partsTable(parts);
            peakWhole = heldMegabytes() - before;
        }
        PartsTableBuilder builder;
        size_t seen = 0;
        store.visit(
            [&](const myparts::Part &part) {
                builder.add(part);
                if (++seen % 1000 == 0)
                    peakVisited = std::max(peakVisited, heldMegabytes() - before);
            },
            myparts::PartStore::Photos::LeftOut);
        const auto table = builder.finish();
        peakVisited = std::max(peakVisited, heldMegabytes() - before);
    }
    std::printf("heap held by %zu parts loaded with all(): %.1f MB\n", loaded, held);
    std::printf("heap at its peak building the search's table: %.1f MB from all(), %.1f MB from visit() "
                "(the program's way; target at most 60)\n",
                peakWhole, peakVisited);
    return ratio <= 2.0 && peakVisited <= 60.0 ? 0 : 1;
}
