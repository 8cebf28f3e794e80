// Loading a million-row component table: our reader against mdb-export and mdb-reader, side by side.
//
//   bench_access_load [--rows N] [--repeat R] [--keep FILE]
//
// Writes a generated table (nine text columns, realistic lengths) with our writer, then runs each reader
// R times as a child process and reports its best wall time, its CPU time and its peak resident memory.
// Also `quorvel-db query` against mdb-sql (a prefix and a contains pattern) and `quorvel-db export` against
// mdb-export, each a new process as a user runs them.
// Targets: our load takes at most a quarter of mdb-export's time and at most the file's size in memory;
// the query at most 0.33 (prefix) and 0.25 (contains) of mdb-sql's time; the export at most 0.33 of
// mdb-export's time in at most 64 MB.
// Linux only (child processes and their resource usage).
#include "ComponentTable.h"
#include "access/reader/AccessFile.h"
#include "access/writer/AccessWriter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The child: our reader loads every row of `data` into memory.
int load(const char *file)
{
    const auto start = Clock::now();
    adb::Error error;
    auto database = adb::Database::open(file, "", &error);
    if (!database) {
        std::fprintf(stderr, "%s\n", error.message.c_str());
        return 1;
    }
    auto table = database->readTable("data", &error);
    if (!table) {
        std::fprintf(stderr, "%s\n", error.message.c_str());
        return 1;
    }
    size_t bytes = 0;
    for (const adb::ColumnData &column : table->data)
        bytes += column.bytes().size();
    std::printf("%zu rows, %zu bytes of text, %.3f s in process\n", table->rowCount(), bytes, seconds(start));
    return 0;
}

struct Measure
{
    std::string name;
    double wall = 1e300; // best of the runs
    double cpu = 0;      // of the best run
    long peakKb = 0;     // largest of the runs
    bool ok = true;
};

// Runs `argv` with stdout to /dev/null (or inherited when `showOutput`), stdin from `input` when given,
// once.
bool runOnce(const std::vector<std::string> &argv, bool showOutput, Measure &m, const std::string &input = {})
{
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!showOutput)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!input.empty())
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    pid_t pid;
    const auto start = Clock::now();
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(spawned));
        return false;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall = seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0]);
        return false;
    }
    const double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (wall < m.wall) {
        m.wall = wall;
        m.cpu = cpu;
    }
    m.peakKb = std::max(m.peakKb, long(usage.ru_maxrss));
    return true;
}

Measure measure(const std::string &name, const std::vector<std::string> &argv, int repeat,
                bool showFirstOutput, const std::string &input = {})
{
    Measure m;
    m.name = name;
    for (int k = 0; k < repeat && m.ok; ++k)
        m.ok = runOnce(argv, showFirstOutput && k == 0, m, input);
    return m;
}

// Each pair (ours, theirs) is measured turn about, so that a burst of load elsewhere hits both sides.
void measurePair(Measure &ours, const std::vector<std::string> &ourArgv, Measure &theirs,
                 const std::vector<std::string> &theirArgv, int repeat, const std::string &theirInput = {})
{
    for (int k = 0; k < repeat && ours.ok && theirs.ok; ++k) {
        ours.ok = runOnce(ourArgv, false, ours);
        theirs.ok = runOnce(theirArgv, false, theirs, theirInput);
    }
}

// The child that makes the file: the parent stays small, because a child started from it reports at least
// the parent's peak memory as its own (Linux keeps the high-water mark across exec).
int write(const char *file, size_t rows)
{
    auto start = Clock::now();
    std::vector<adb::WriteTable> tables;
    tables.push_back(bench::componentTable(rows));
    const double generated = seconds(start);
    start = Clock::now();
    adb::Error error;
    if (!adb::writeFile(file, tables, {}, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", file, error.message.c_str());
        return 1;
    }
    std::printf("generated in %.2f s, written in %.2f s", generated, seconds(start));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0)
        return load(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0)
        return write(argv[2], std::strtoull(argv[3], nullptr, 10));

    size_t rows = 1000000;
    int repeat = 3;
    std::string keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0)
            rows = std::strtoull(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--repeat") == 0)
            repeat = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = argv[i + 1];
    }
    const std::filesystem::path file = keep.empty()
                                           ? std::filesystem::temp_directory_path() /
                                                 ("bench_access_load_" + std::to_string(getpid()) + ".mdb")
                                           : std::filesystem::path(keep);

    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::printf("Access-format load: %zu rows x 9 text columns, ", rows);
    std::fflush(stdout);
    Measure writing = measure("our writer", {self, "--write", file.string(), std::to_string(rows)}, 1, true);
    if (!writing.ok)
        return 1;
    const double fileMb = double(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    std::printf("; file %.1f MB; writer process %.2f s, peak RSS %.0f MB\n", fileMb, writing.wall,
                double(writing.peakKb) / 1024.0);
    std::fflush(stdout);

    std::vector<Measure> results(2);
    results[0].name = "our reader, every row in memory";
    results[1].name = "mdb-export > /dev/null";
    runOnce({self, "--load", file.string()}, true, results[0]);
    measurePair(results[0], {self, "--load", file.string()}, results[1],
                {"mdb-export", file.string(), "data"}, repeat);
    results.push_back(measure(
        "mdb-reader (node), every row",
        {"node", QUORVEL_SOURCE_DIR "/bench/mdb-reader-load.mjs", QUORVEL_NPM_PREFIX, file.string(), "data"},
        repeat, false));

    // Searches and the export, ours and theirs turn about.
    struct Pair
    {
        Measure ours, theirs;
        double target;
    };
    const std::string sqlFile = file.string() + ".sql";
    std::vector<Pair> pairs;
    for (const auto &[pattern, target] :
         std::vector<std::pair<std::string, double>>{{"1A%", 0.33}, {"%1A%", 0.25}}) {
        Pair p{{"quorvel-db query SMD_code " + pattern}, {"mdb-sql, the same LIKE"}, target};
        if (FILE *sql = std::fopen(sqlFile.c_str(), "w")) {
            std::fprintf(sql, "select * from data where SMD_code like '%s'\ngo\n", pattern.c_str());
            std::fclose(sql);
        }
        measurePair(p.ours, {QUORVEL_DB_BINARY, "query", file.string(), "data", "SMD_code", pattern},
                    p.theirs, {"mdb-sql", "-P", "-F", "-d", ",", file.string()}, repeat, sqlFile);
        pairs.push_back(std::move(p));
    }
    {
        Pair p{{"quorvel-db export"}, {"mdb-export"}, 0.33};
        measurePair(p.ours, {QUORVEL_DB_BINARY, "export", file.string(), "data"}, p.theirs,
                    {"mdb-export", file.string(), "data"}, repeat);
        pairs.push_back(std::move(p));
    }
    std::filesystem::remove(sqlFile);
    if (keep.empty())
        std::filesystem::remove(file);

    std::printf("\n%-34s %9s %9s %14s %10s\n", "reader", "wall s", "cpu s", "peak RSS MB", "RSS/file");
    auto show = [&](const Measure &m) {
        if (!m.ok) {
            std::printf("%-34s %9s\n", m.name.c_str(), "failed");
            return;
        }
        const double mb = double(m.peakKb) / 1024.0;
        std::printf("%-34s %9.2f %9.2f %14.1f %10.2f\n", m.name.c_str(), m.wall, m.cpu, mb, mb / fileMb);
    };
    for (const Measure &m : results)
        show(m);
    for (const Pair &p : pairs) {
        show(p.ours);
        show(p.theirs);
    }
    const Measure &ours = results[0], &mdbExport = results[1];
    std::printf("\ntargets (best wall time of %d, side by side):\n", repeat);
    if (ours.ok && mdbExport.ok) {
        const double timeRatio = ours.wall / mdbExport.wall;
        const double memoryRatio = double(ours.peakKb) / 1024.0 / fileMb;
        std::printf("  load: our time / mdb-export's = %.2f (at most 0.25: %s); peak RSS / file size = %.2f "
                    "(at most 1.00: %s)\n",
                    timeRatio, timeRatio <= 0.25 ? "met" : "MISSED", memoryRatio,
                    memoryRatio <= 1.0 ? "met" : "MISSED");
    }
    for (const Pair &p : pairs) {
        if (!p.ours.ok || !p.theirs.ok)
            continue;
        const double ratio = p.ours.wall / p.theirs.wall;
        std::printf("  %s: %.2f of %s (at most %.2f: %s)", p.ours.name.c_str(), ratio, p.theirs.name.c_str(),
                    p.target, ratio <= p.target ? "met" : "MISSED");
        if (p.theirs.name == "mdb-export") {
            const double mb = double(p.ours.peakKb) / 1024.0;
            std::printf("; peak RSS %.1f MB (at most 64: %s)", mb, mb <= 64 ? "met" : "MISSED");
        }
        std::printf("\n");
    }
    return 0;
}
