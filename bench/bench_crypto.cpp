// Reading an Office-encrypted .accdb against reading the same content unencrypted.
//
// We have no encrypting writer, so the content is the generated component table of bench_access_load, written
// by our writer, labelled as an ACE file (the layouts agree for text and memo tables), and encrypted by the
// test fixture encryptor the way Access does: agile AES-256/SHA-512 with 100,000 spins (Access 2010 and
// later) and RC4 CryptoAPI 128-bit (Access 2007). Each read opens the file from disk (key derivation
// included, once) and reads every table; the three forms are measured interleaved in one run, best of several
// rounds, in CPU time and in wall time. Target: encrypted <= 1.5 x unencrypted in wall time, what the user
// waits: RC4 pages are decrypted a block ahead on a second core, which adds CPU time (shown beside).
//
//   bench_crypto [rows]      default 1000000 rows
#include "ComponentTable.h"
#include "OfficeEncrypt.h"
#include "access/crypto/OfficeCrypto.h"
#include "access/reader/AccessFile.h"
#include "access/writer/AccessWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using officefixture::Bytes;

constexpr char kPassword[] = "bench-password";

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Bytes generatedAceFile(size_t rows)
{
    adb::Error error;
    auto bytes = adb::writeBytes({bench::componentTable(rows)}, {}, &error);
    if (!bytes) {
        std::fprintf(stderr, "writer failed: %s\n", error.message.c_str());
        std::exit(1);
    }
    officefixture::labelAsAce(*bytes);
    return *bytes;
}

std::filesystem::path saved(const std::filesystem::path &dir, const char *name, const Bytes &bytes)
{
    const std::filesystem::path path = dir / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// Opens and reads every table; returns the number of values read, or 0 on failure.
size_t readAll(const std::filesystem::path &file, const char *password)
{
    adb::Error error;
    auto db = adb::Database::open(file, password, &error);
    if (!db) {
        std::fprintf(stderr, "open failed: %s\n", error.message.c_str());
        return 0;
    }
    size_t values = 0;
    for (const std::string &name : db->tableNames()) {
        auto table = db->readTable(name, &error);
        if (!table) {
            std::fprintf(stderr, "read failed: %s\n", error.message.c_str());
            return 0;
        }
        values += table->rowCount() * table->columns.size();
    }
    return values;
}

} // namespace

int main(int argc, char **argv)
{
    const size_t rows = argc > 1 ? size_t(std::strtoul(argv[1], nullptr, 10)) : 1000000;
    const Bytes plain = generatedAceFile(rows);
    officefixture::AgileOptions agileOptions; // AES-256, SHA-512, 100,000 spins: as Access writes it
    const Bytes agile = officefixture::encryptAgile(plain, kPassword, agileOptions);
    const Bytes rc4 = officefixture::encryptRc4(plain, kPassword);
    const size_t pages = plain.size() / officefixture::kPageSize;
    std::printf("content: %zu rows, %zu pages (%.1f MiB)\n", rows, pages, plain.size() / 1048576.0);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quorvel-bench-crypto-" + std::to_string(rows));
    std::filesystem::create_directories(dir);

    struct Form
    {
        const char *name;
        std::filesystem::path path;
        const char *password;
        std::vector<double> wallMs;
        std::vector<double> cpuMs;
    };
    std::vector<Form> forms{{"unencrypted", saved(dir, "plain.accdb", plain), "", {}, {}},
                            {"agile AES-256/SHA-512", saved(dir, "agile.accdb", agile), kPassword, {}, {}},
                            {"RC4 CryptoAPI 128-bit", saved(dir, "rc4.accdb", rc4), kPassword, {}, {}}};
    const size_t expected = readAll(forms[0].path, "");
    for (Form &form : forms) {
        if (expected == 0 || readAll(form.path, form.password) != expected) {
            std::fprintf(stderr, "%s does not read like the unencrypted file\n", form.name);
            return 1;
        }
    }
    constexpr int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        for (Form &form : forms) {
            const auto start = Clock::now();
            const std::clock_t cpuStart = std::clock();
            readAll(form.path, form.password);
            form.cpuMs.push_back(1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
            form.wallMs.push_back(msSince(start));
        }
    }

    // The parts of the encrypted cost: the key derivation (once per open) and decrypting every page once.
    auto cpuOf = [](auto &&work) {
        std::vector<double> ms;
        for (int round = 0; round < rounds; ++round) {
            const std::clock_t start = std::clock();
            work();
            ms.push_back(1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC);
        }
        return *std::min_element(ms.begin(), ms.end());
    };
    auto decryptor = [&](const Bytes &file) {
        adb::Error error;
        return adb::office::PageDecryptor::create(std::span(file.data(), officefixture::kPageSize),
                                                  officefixture::dbKey(file), kPassword, &error);
    };
    auto decryptAll = [&](const Bytes &file) {
        auto d = decryptor(file);
        Bytes copy = file;
        return cpuOf([&] {
            for (size_t page = 1; page < pages; ++page) {
                d->decryptPage(uint32_t(page), copy.data() + page * officefixture::kPageSize,
                               officefixture::kPageSize);
            }
        });
    };
    auto decryptAllInTwos = [&](const Bytes &file) {
        auto d = decryptor(file);
        Bytes copy = file;
        return cpuOf([&] {
            for (size_t page = 1; page + 1 < pages; page += 2) {
                d->decryptPages(uint32_t(page), copy.data() + page * officefixture::kPageSize, 2,
                                officefixture::kPageSize);
            }
        });
    };
    auto decryptAllInRuns = [&](const Bytes &file) {
        auto d = decryptor(file);
        Bytes copy = file;
        constexpr size_t run = 32; // the reader's block of pages
        return cpuOf([&] {
            for (size_t page = 1; page < pages; page += run) {
                d->decryptPages(uint32_t(page), copy.data() + page * officefixture::kPageSize,
                                std::min(run, pages - page), officefixture::kPageSize);
            }
        });
    };
    auto best = [](const std::vector<double> &values) {
        return *std::min_element(values.begin(), values.end());
    };

    const double baseCpu = best(forms[0].cpuMs);
    const double baseWall = best(forms[0].wallMs);
    std::printf("\n%-24s %10s %8s %10s %8s\n", "whole read (best of 5)", "CPU ms", "ratio", "wall ms",
                "ratio");
    bool ok = true;
    for (const Form &form : forms) {
        const double cpu = best(form.cpuMs);
        const double wall = best(form.wallMs);
        std::printf("%-24s %10.1f %8.2f %10.1f %8.2f\n", form.name, cpu, cpu / baseCpu, wall,
                    wall / baseWall);
        ok = ok && wall <= 1.5 * baseWall;
    }
    const double agileKey = cpuOf([&] { decryptor(agile); });
    const double rc4Key = cpuOf([&] { decryptor(rc4); });
    const double agilePages = decryptAll(agile);
    const double rc4Pages = decryptAll(rc4);
    const double rc4PagesInTwos = decryptAllInTwos(rc4);
    const double rc4PagesInRuns = decryptAllInRuns(rc4);
    std::printf("\nparts of the encrypted cost  CPU ms    us/page\n");
    std::printf("agile key derivation      %10.1f\n", agileKey);
    std::printf("agile decrypt every page  %10.1f %10.2f\n", agilePages,
                1000 * agilePages / double(pages - 1));
    std::printf("RC4 key derivation        %10.2f\n", rc4Key);
    std::printf("RC4 decrypt every page    %10.1f %10.2f\n", rc4Pages, 1000 * rc4Pages / double(pages - 1));
    std::printf("RC4, two pages at a time  %10.1f %10.2f\n", rc4PagesInTwos,
                1000 * rc4PagesInTwos / double(pages - 1));
    std::printf("RC4, runs of 32 pages     %10.1f %10.2f\n", rc4PagesInRuns,
                1000 * rc4PagesInRuns / double(pages - 1));
    std::printf("unencrypted read          %10.1f %10.2f\n", baseCpu, 1000 * baseCpu / double(pages));
    std::printf("\n%s: encrypted reads take at most 1.5x the unencrypted read's wall time\n",
                ok ? "MET" : "NOT MET");
    std::filesystem::remove_all(dir);
    return ok ? 0 : 2;
}
