// Search speed of our data sets against SQLite 3 and against a bare memmem scan.
//
// One run builds a component table of N rows (default 1,000,000) as a data file with our writer, the
// same rows in an SQLite in-memory table, and times the same LIKE patterns on both. Our side is the
// whole DataSet::Open of an already read file (what every search after the first costs); the one-off
// work of the first use (reading the file, folding a column, building the hash index) is shown apart.
// The ranked code search (all candidates of a five-character text) is timed beside one exact search.
//
//   bench_dataset_search [ROWS]
#include "ComponentTable.h"
#include "Timing.h"
#include "dataset/CachedTable.h"
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "dataset/TableCache.h"
#include "lookup/SmartSearch.h"

#include "access/writer/AccessWriter.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using bench::medianMilliseconds;
using bench::millisecondsOf;

void writeDataFile(const QString &path, const adb::WriteTable &table)
{
    adb::Error error;
    if (!adb::writeFile(path.toStdString(), {table}, {}, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), error.message.c_str());
        std::exit(1);
    }
}

struct Sqlite
{
    sqlite3 *db = nullptr;

    explicit Sqlite(const adb::WriteTable &table)
    {
        sqlite3_open(":memory:", &db);
        std::string create = "create table data (";
        std::string insertSql = "insert into data values (";
        for (size_t c = 0; c < table.columns.size(); ++c) {
            create += (c ? ", \"" : "\"") + table.columns[c] + "\" text";
            insertSql += c ? ", ?" : "?";
        }
        exec((create + ")").c_str());
        exec("begin");
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, (insertSql + ")").c_str(), -1, &insert, nullptr);
        for (const auto &row : table.rows) {
            for (size_t c = 0; c < row.size(); ++c) {
                if (row[c])
                    sqlite3_bind_text(insert, static_cast<int>(c + 1), row[c]->data(),
                                      static_cast<int>(row[c]->size()), SQLITE_STATIC);
                else
                    sqlite3_bind_null(insert, static_cast<int>(c + 1));
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec("commit");
    }
    ~Sqlite() { sqlite3_close(db); }

    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    // Runs the statement and steps through the whole result, as a client-side cursor fetches it.
    size_t run(const std::string &sql, const std::string &parameter)
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        if (!parameter.empty())
            sqlite3_bind_text(statement, 1, parameter.data(), static_cast<int>(parameter.size()),
                              SQLITE_STATIC);
        size_t count = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            ++count;
        sqlite3_finalize(statement);
        return count;
    }
};

struct Case
{
    const char *name;
    const char *column; // nullptr: the whole table
    std::string pattern;
    std::string memmemNeedle; // folded; empty: no memmem line
};

} // namespace

int main(int argc, char **argv)
{
    const size_t rowCount = argc > 1 ? std::stoul(argv[1]) : 1000000;
    const int runs = 7;
    QTemporaryDir dir;
    const QString bigPath = dir.filePath(QStringLiteral("data.kzx"));
    const QString smallPath = dir.filePath(QStringLiteral("small.kzx"));

    std::printf("Generating %zu rows...\n", rowCount);
    const adb::WriteTable rows = bench::componentTable(rowCount);
    adb::WriteTable smallTable = rows;
    smallTable.rows.resize(std::min<size_t>(1000, rows.rows.size()));
    double writeMs = millisecondsOf([&] { writeDataFile(bigPath, rows); });
    writeDataFile(smallPath, smallTable);
    Sqlite sqlite(rows);
    // A code from the middle of the table, and its first two characters.
    const std::string code = *rows.rows[rows.rows.size() / 2][0];
    std::string lowerCode = code;
    for (char &ch : lowerCode)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));

    DataSet qry;
    qry.setConnectionString(Make_connection_string(dir.path() + u'/', QStringLiteral("data.kzx"), QString()));
    qry.setSql(QStringLiteral("select * from data "));
    const double readMs = millisecondsOf([&] { qry.Open(); });
    qry.Close();
    std::printf("Writing the data file: %.0f ms; first Open (reads the file): %.0f ms\n\n", writeMs, readMs);

    // Patterns in ASCII, where SQLite's LIKE ignores case as ours does, so both find the same rows.
    const std::vector<Case> cases = {
        {"exact code", "SMD_code", lowerCode, ""},
        {"prefix", "SMD_code", code.substr(0, 2) + "%", ""},
        {"contains, short needle", "Short_description", "%vz=%", "vz="},
        {"contains, long needle", "Short_description", "%dropout=250mv, trr=4ns%", "dropout=250mv, trr=4ns"},
        {"no hit", "Short_description", "%qqzzqq%", "qqzzqq"},
        {"all rows", nullptr, "", ""},
    };

    auto table = dataset::TableCache::instance().table(bigPath, QString(), QStringLiteral("data"));
    bool allMet = true;
    std::printf("%-24s %9s %10s %10s %10s %9s %11s\n", "pattern", "rows", "first ms", "ours ms", "SQLite ms",
                "vs SQLite", "memmem ms");
    double exactRatio = 0, containsShortRatio = 0, containsLongRatio = 0, shortVsMemmem = 0, longVsMemmem = 0;
    for (const Case &c : cases) {
        if (c.column) {
            qry.setSql(QStringLiteral("select * from data where %1 like :p").arg(QLatin1String(c.column)));
            qry.parameter(QStringLiteral("p")) = QString::fromStdString(c.pattern);
        } else {
            qry.setSql(QStringLiteral("select * from data "));
        }
        const double firstMs = millisecondsOf([&] { qry.Open(); });
        const size_t found = qry.RecordCount();
        const double oursMs = medianMilliseconds(
            [&] {
                qry.Close();
                qry.Open();
            },
            runs);
        const std::string sql = c.column ? "select * from data where \"" + std::string(c.column) + "\" like ?"
                                         : std::string("select * from data");
        size_t sqliteFound = 0;
        const double sqliteMs = medianMilliseconds([&] { sqliteFound = sqlite.run(sql, c.pattern); }, 3);
        double memmemMs = 0;
        if (!c.memmemNeedle.empty()) {
            const auto &folded = table->folded(table->columnIndex(QString::fromLatin1(c.column)));
            memmemMs = medianMilliseconds(
                [&] {
                    size_t hits = 0;
                    const char *at = folded.bytes.data();
                    const char *end = at + folded.bytes.size();
                    while (const void *hit =
                               memmem(at, end - at, c.memmemNeedle.data(), c.memmemNeedle.size())) {
                        ++hits;
                        at = static_cast<const char *>(hit) + c.memmemNeedle.size();
                    }
                    if (hits == static_cast<size_t>(-1))
                        std::puts("");
                },
                runs);
        }
        if (sqliteFound != found) {
            std::printf("MISMATCH for %s: ours %zu rows, SQLite %zu rows\n", c.name, found, sqliteFound);
            allMet = false;
        }
        const double ratio = sqliteMs / oursMs;
        std::printf("%-24s %9zu %10.2f %10.3f %10.2f %8.1fx", c.name, found, firstMs, oursMs, sqliteMs,
                    ratio);
        if (memmemMs > 0)
            std::printf(" %10.2f (ours %.2fx)", memmemMs, oursMs / memmemMs);
        std::printf("\n");
        if (std::strcmp(c.name, "exact code") == 0)
            exactRatio = ratio;
        if (std::strcmp(c.name, "contains, short needle") == 0) {
            containsShortRatio = ratio;
            shortVsMemmem = oursMs / memmemMs;
        }
        if (std::strcmp(c.name, "contains, long needle") == 0) {
            containsLongRatio = ratio;
            longVsMemmem = oursMs / memmemMs;
        }
    }

    // Opening every row costs the same for any size: nothing is copied.
    DataSet small;
    small.setConnectionString(
        Make_connection_string(dir.path() + u'/', QStringLiteral("small.kzx"), QString()));
    small.setSql(QStringLiteral("select * from data "));
    qry.setSql(QStringLiteral("select * from data "));
    const auto openAll = [](DataSet &set) {
        return medianMilliseconds(
            [&] {
                set.Close();
                set.Open();
            },
            51);
    };
    const double allSmallMs = openAll(small);
    const double allBigMs = openAll(qry);
    std::printf("\nopen all rows: %zu rows %.4f ms, %d rows %.4f ms (ratio %.2f)\n", rowCount, allBigMs,
                small.RecordCount(), allSmallMs, allBigMs / allSmallMs);

    // The ranked code search for five-character texts: a stored four-character code of look-alike
    // characters with a plant letter typed after it (every rank has candidates, rank 5 finds it), and five
    // characters of the largest look-alike class (the most candidates).
    std::string smartCode;
    for (size_t r = rows.rows.size() / 2; r < rows.rows.size() && smartCode.empty(); ++r) {
        const std::string &candidate = *rows.rows[r][0];
        if (candidate.size() == 4 && std::all_of(candidate.begin(), candidate.end(),
                                                 [](char ch) { return std::strchr("0DQ1L2Z5S6G8BUV", ch); }))
            smartCode = candidate;
    }
    DataSet smart;
    smart.setConnectionString(
        Make_connection_string(dir.path() + u'/', QStringLiteral("data.kzx"), QString()));
    qry.setSql(QStringLiteral("select * from data where SMD_code like :p"));
    qry.parameter(QStringLiteral("p")) = QString::fromStdString(lowerCode);
    double smartWorstMs = 0;
    double exactMs = 0;
    std::printf("\n%-30s %11s %6s %10s %10s %10s\n", "ranked code search", "candidates", "rows", "first ms",
                "ours ms", "exact ms");
    for (const QString &typed : {QString::fromStdString(smartCode) + u'p', QStringLiteral("0D0Q0")}) {
        size_t smartRows = 0;
        const double firstMs = millisecondsOf([&] { smartRows = smartSearch(smart, typed).size(); });
        // Side by side: one exact search, then the ranked search, each a median of many.
        exactMs = medianMilliseconds(
            [&] {
                qry.Close();
                qry.Open();
            },
            51);
        const double smartMs = medianMilliseconds([&] { smartSearch(smart, typed); }, 51);
        smartWorstMs = std::max(smartWorstMs, smartMs);
        std::printf("%-30s %11lld %6zu %10.2f %10.3f %10.4f\n", qPrintable(typed),
                    static_cast<long long>(smartCandidates(typed).size()), smartRows, firstMs, smartMs,
                    exactMs);
    }
    std::printf("(the first ranked search builds the sorted index for prefixes)\n");

    // SQLite given an index that serves case-insensitive LIKE, for reference.
    sqlite.exec("create index code_nocase on data (SMD_code collate nocase)");
    sqlite.exec("pragma case_sensitive_like = off");
    const double sqliteIndexedMs =
        medianMilliseconds([&] { sqlite.run("select * from data where SMD_code like ?", lowerCode); }, runs);
    std::printf("SQLite exact code with a NOCASE index (not a target): %.3f ms\n\n", sqliteIndexedMs);

    const auto target = [&](const char *what, bool met) {
        std::printf("%-58s %s\n", what, met ? "met" : "NOT MET");
        allMet = allMet && met;
    };
    std::printf("Targets\n");
    target("exact match at least 20x faster than SQLite", exactRatio >= 20);
    target("contains (short) at least 3x faster than SQLite", containsShortRatio >= 3);
    target("contains (long) at least 3x faster than SQLite", containsLongRatio >= 3);
    target("contains (short) within 3x of memmem", shortVsMemmem <= 3);
    target("contains (long) within 3x of memmem", longVsMemmem <= 3);
    target("open all rows: 1,000,000 within 2x of 1,000", allBigMs <= 2 * allSmallMs);
    target("ranked code search, five characters: at most 2 ms", smartWorstMs <= 2);
    target("ranked code search: at most 5x one exact search + 1 ms", smartWorstMs <= 5 * exactMs + 1);
    return allMet ? 0 : 1;
}
