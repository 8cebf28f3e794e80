// Scrolling the grid from top to bottom through a result of every row, in an Office-encrypted data file
// (agile AES-256/SHA-512, 100,000 spins, as Access writes it) against the same content unencrypted. The
// table is read as a search reads it (its searched column only); the grid's model then asks for every
// cell of its six columns, row by row, so the other columns come from the file a 256-row block at a
// time. The two files are scrolled turn about, best of several rounds, CPU and wall time.
// Target: the encrypted scroll at most 1.2 x the unencrypted one.
//
//   bench_grid_scroll [rows]      default 1000000 rows
#include "ComponentTable.h"
#include "OfficeEncrypt.h"
#include "Timing.h"
#include "access/writer/AccessWriter.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetModel.h"
#include "dataset/TableCache.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <vector>

namespace {

using bench::timed;
using bench::Times;

const QString kPassword = QStringLiteral("bench-password");

void save(const QString &path, const officefixture::Bytes &bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

struct Round
{
    Times firstRead; // open, password, the searched column
    Times scroll;
    size_t values = 0; // non-empty cells shown
};

Round scrollOnce(const QString &path, const QString &password)
{
    dataset::TableCache::instance().clear();
    std::shared_ptr<const dataset::CachedTable> table;
    const Times open = timed([&] {
        table = dataset::TableCache::instance().table(path, password, QStringLiteral("data"),
                                                      QStringLiteral("SMD_code"));
    });
    std::vector<uint32_t> rows(table->rowCount());
    std::iota(rows.begin(), rows.end(), 0u);
    DataSet set;
    DataSetModel model(&set, {{QStringLiteral("SMD_code"), QStringLiteral("元器件代码"), 70},
                              {QStringLiteral("Type"), QStringLiteral("类型"), 150},
                              {QStringLiteral("Function"), QStringLiteral("功能"), 150},
                              {QStringLiteral("Case"), QStringLiteral("封装"), 70},
                              {QStringLiteral("mnf"), QStringLiteral("厂家"), 70},
                              {QStringLiteral("Short_description"), QStringLiteral("描述"), 300}});
    size_t cells = 0;
    const Times scroll = timed([&] {
        set.openRows(table, std::move(rows));
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column)
                cells += model.index(row, column).data().toString().isEmpty() ? 0 : 1;
        }
    });
    std::printf("  %-12s first read %8.1f ms, scroll %8.1f ms CPU %8.1f ms wall (%zu values)\n",
                qPrintable(QFileInfo(path).fileName()), open.wallMs, scroll.cpuMs, scroll.wallMs, cells);
    std::fflush(stdout);
    return {open, scroll, cells};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const size_t rowCount = argc > 1 ? size_t(std::strtoul(argv[1], nullptr, 10)) : 1000000;
    adb::Error error;
    auto plain = adb::writeBytes({bench::componentTable(rowCount)}, {}, &error);
    if (!plain) {
        std::fprintf(stderr, "writer failed: %s\n", error.message.c_str());
        return 2;
    }
    officefixture::labelAsAce(*plain);
    const officefixture::Bytes agile =
        officefixture::encryptAgile(*plain, kPassword.toStdString(), officefixture::AgileOptions{});
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    struct Form
    {
        const char *name;
        QString path;
        QString password;
        Times best{1e300, 1e300};
        double firstRead = 1e300;
    };
    std::vector<Form> forms{
        {"unencrypted", dir.filePath(QStringLiteral("plain.accdb")), QString()},
        {"agile AES-256/SHA-512, 100,000 spins", dir.filePath(QStringLiteral("agile.accdb")), kPassword}};
    save(forms[0].path, *plain);
    save(forms[1].path, agile);
    plain.reset();
    std::printf("%zu rows, %.1f MiB a file; every cell of six grid columns, row by row\n", rowCount,
                double(agile.size()) / 1048576.0);

    size_t expected = 0;
    constexpr int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        for (Form &form : forms) {
            const Round r = scrollOnce(form.path, form.password);
            if (expected == 0)
                expected = r.values;
            if (r.values != expected) {
                std::fprintf(stderr, "%s shows %zu values, the unencrypted file %zu\n", form.name, r.values,
                             expected);
                return 1;
            }
            form.firstRead = std::min(form.firstRead, r.firstRead.wallMs);
            if (r.scroll.cpuMs < form.best.cpuMs)
                form.best = r.scroll;
        }
    }
    std::printf("\n%-40s %12s %12s %12s\n", "best of rounds", "first read", "scroll CPU", "scroll wall");
    for (const Form &form : forms)
        std::printf("%-40s %12.1f %12.1f %12.1f\n", form.name, form.firstRead, form.best.cpuMs,
                    form.best.wallMs);
    const double cpuRatio = forms[1].best.cpuMs / forms[0].best.cpuMs;
    const double wallRatio = forms[1].best.wallMs / forms[0].best.wallMs;
    std::printf("\nencrypted / unencrypted scroll: %.2f CPU, %.2f wall (target at most 1.2: %s)\n", cpuRatio,
                wallRatio, std::max(cpuRatio, wallRatio) <= 1.2 ? "met" : "MISSED");
    return 0;
}
