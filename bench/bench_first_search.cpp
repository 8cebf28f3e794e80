// The first search in a fresh process against the reader decoding every row, on a generated 1,000,000-row
// data.kzx: the real main window, offscreen, driven like a user. Each measurement is its own process (the
// table cache is process-wide), best of several, CPU time of the process around the click (the machine is
// shared) and wall time; a search counts from the press of the button until the counter caption changes.
//
//   bench_first_search [--rows N] [--repeat R] [--keep DIR]
//
// --keep leaves the deployment in a new directory DIR.XXXXXX (its name is printed), for a profiler to run
// one case on:
//   perf record bench_first_search --search DIR.XXXXXX 0 1A 2B
//
// Targets: the first mode-1 search (exact or prefix) at most 0.25 of the full decode, the first mode-6
// search at most 0.50; later searches no slower than they were.
#include "ComponentTable.h"
#include "Timing.h"
#include "WindowBenchSupport.h"
#include "access/reader/AccessFile.h"
#include "access/writer/AccessWriter.h"
#include "common/AppDir.h"
#include "common/Settings.h"
#include "package/PackageWindow.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using bench::Times;

// Runs `work` and then waits (processing events) until `done` holds.
template <typename Work, typename Done> Times timed(Work work, Done done)
{
    return bench::timed([&] {
        work();
        while (!done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    });
}

void useDirectory(const QString &dir)
{
    setApplicationDirectory(dir + QLatin1Char('/'));
    appSettings() = Settings::load(applicationDirectory());
    appSettings().infoFileUrl = QStringLiteral("http://127.0.0.1:1/Freeinfo.ini"); // refuses at once
}

// Child: the reader decodes every row of data.kzx.
int decodeAll(const QString &dir)
{
    useDirectory(dir);
    const QByteArray password = appSettings().databasePassword.toUtf8();
    adb::Error error;
    Times t = timed(
        [&] {
            auto db = adb::Database::open(QDir(dir).filePath(QStringLiteral("data.kzx")).toStdString(),
                                          password.toStdString(), &error);
            if (!db || !db->readTable("data", &error)) {
                std::fprintf(stderr, "%s\n", error.message.c_str());
                std::exit(2);
            }
        },
        [] { return true; });
    std::printf("%.1f %.1f\n", t.cpuMs, t.wallMs);
    return 0;
}

// Child: the window's first and a later search (mode index, two texts), or the whole-table listing.
int searchTwice(const QString &dir, int mode, const QString &first, const QString &later)
{
    useDirectory(dir);
    int boxes = 0;
    answerBoxesOpenNothing(boxes);
    auto window = std::make_unique<Tmainf>();
    udata = new Tudata(window->state());
    window->show();
    QCoreApplication::processEvents();
    auto *search = child<QLineEdit>(window.get(), "edt1");
    auto *modes = child<QComboBox>(window.get(), "cbb1");
    auto *find = child<QPushButton>(window.get(), mode < 0 ? "BitBtn3" : "BitBtn1");
    auto *counter = child<QGroupBox>(window.get(), "grp1");
    if (mode >= 0)
        modes->setCurrentIndex(mode);
    Times times[2];
    for (int k = 0; k < 2; ++k) {
        search->setText(k == 0 ? first : later);
        // The search runs inside the click and sets the caption before the click returns; the caption is
        // read after it, so the count shown is part of what is timed.
        times[k] = timed([&] { QTest::mouseClick(find, Qt::LeftButton); },
                         [&] { return !counter->title().isEmpty(); });
    }
    delete udata;
    udata = nullptr;
    window.reset();
    if (boxes > 0)
        return 2;
    std::printf("%.1f %.1f %.1f %.1f\n", times[0].cpuMs, times[0].wallMs, times[1].cpuMs, times[1].wallMs);
    return 0;
}

// Runs this program with `arguments`; the numbers it prints, or empty on failure.
QList<double> runChild(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return {};
    QList<double> numbers;
    for (const QByteArray &word : process.readAllStandardOutput().simplified().split(' '))
        numbers << word.toDouble();
    return numbers;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--decode"))
        return decodeAll(args[2]);
    if (args.size() == 6 && args[1] == QLatin1String("--search"))
        return searchTwice(args[2], args[3].toInt(), args[4], args[5]);

    size_t rows = 1000000;
    int repeat = 5; // the full decode swings with the machine's load; the best of five is steadier
    QString keep;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toULongLong();
        else if (args[i] == QLatin1String("--repeat"))
            repeat = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--keep"))
            keep = args[i + 1];
    }
    QTemporaryDir dir(keep.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench_first_search-XXXXXX")
                                     : keep);
    dir.setAutoRemove(keep.isEmpty());
    if (!keep.isEmpty())
        std::printf("deployment kept in %s\n", qPrintable(dir.path()));
    if (!dir.isValid() || !copyTree(QStringLiteral(QUORVEL_SAMPLE_APP_DIR), dir.path())) {
        std::fprintf(stderr, "cannot copy the sample deployment from %s (build the sample_app target)\n",
                     QUORVEL_SAMPLE_APP_DIR);
        return 2;
    }
    useDirectory(dir.path());
    {
        adb::Error error;
        const adb::WriteOptions options{appSettings().databasePassword.toStdString(), false};
        if (!adb::writeFile(dir.filePath(QStringLiteral("data.kzx")).toStdString(),
                            {bench::componentTable(rows)}, options, &error)) {
            std::fprintf(stderr, "cannot write data.kzx: %s\n", error.message.c_str());
            return 2;
        }
    }
    std::printf("first search on %zu rows (data.kzx %.1f MB), best of %d fresh processes each\n", rows,
                double(QFileInfo(dir.filePath(QStringLiteral("data.kzx"))).size()) / 1048576.0, repeat);

    struct Case
    {
        const char *name;
        QStringList arguments;
        QList<double> best; // cpu, wall [, later cpu, later wall]
    };
    std::vector<Case> cases{
        {"reader decodes every row", {"--decode", dir.path()}, {}},
        {"mode 1, code 1A then 2B", {"--search", dir.path(), "0", "1A", "2B"}, {}},
        {"mode 1, prefix 1A% then 2B%", {"--search", dir.path(), "0", "1A%", "2B%"}, {}},
        {"mode 6, contains 1A then 2B", {"--search", dir.path(), "5", "1A", "2B"}, {}},
        {"whole-table listing", {"--search", dir.path(), "-1", "", ""}, {}},
    };
    // Turn about, so that a burst of load elsewhere hits every case.
    for (int k = 0; k < repeat; ++k) {
        for (Case &c : cases) {
            const QList<double> numbers = runChild(c.arguments);
            if (numbers.isEmpty()) {
                std::fprintf(stderr, "%s failed\n", c.name);
                return 2;
            }
            if (c.best.isEmpty() || numbers[0] < c.best[0])
                c.best = numbers;
        }
    }
    std::printf("\n%-30s %10s %10s %12s %12s\n", "", "first CPU", "first wall", "later CPU", "later wall");
    for (const Case &c : cases) {
        std::printf("%-30s %10.1f %10.1f", c.name, c.best[0], c.best[1]);
        if (c.best.size() >= 4)
            std::printf(" %12.1f %12.1f", c.best[2], c.best[3]);
        std::printf("\n");
    }
    const double decode = cases[0].best[0];
    const double mode1 = cases[1].best[0] / decode;
    const double prefix = cases[2].best[0] / decode;
    const double mode6 = cases[3].best[0] / decode;
    const double listing = cases[4].best[0] / decode;
    std::printf(
        "\ntargets (CPU ms, first search / full decode): mode 1 exact %.2f, prefix %.2f (at most 0.25: "
        "%s); mode 6 %.2f (at most 0.50: %s); listing %.2f\n",
        mode1, prefix, std::max(mode1, prefix) <= 0.25 ? "met" : "MISSED", mode6,
        mode6 <= 0.5 ? "met" : "MISSED", listing);
    return 0;
}
