// Soak: the real main window, offscreen, on a copy of the sample deployment, driven like a user for many
// rounds of search, row move, package-window refresh and whole-table listing. Memory that grows with the
// rounds (a leak that the sanitizers' exit-time check cannot see, such as a cache or a list that is never
// pruned) shows as resident-size growth between the end of the warm-up and the end of the run.
//
//   bench_soak_main_window [ROUNDS]       (default 10000; the warm-up is 5% of them, at least 50)
//
// Target: resident size grows at most 5% from the end of the warm-up to the end. Exit status 1 when the
// target is missed, 2 when the run itself fails (an error box, a missing sample).
#include "Memory.h"
#include "WindowBenchSupport.h"
#include "common/AppDir.h"
#include "common/Settings.h"
#include "package/PackageWindow.h"
#include "shell/MainWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char **argv)
{
    const long rounds = argc > 1 ? std::atol(argv[1]) : 10000;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: bench_soak_main_window [ROUNDS]\n");
        return 2;
    }
    const long warmUp = std::max(50L, rounds / 20);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // A copy: the window writes its info file into the application directory.
    QTemporaryDir dir;
    if (!dir.isValid() || !copyTree(QStringLiteral(QUORVEL_SAMPLE_APP_DIR), dir.path()) ||
        !QFile::exists(dir.filePath(QStringLiteral("data.kzx")))) {
        std::fprintf(stderr, "cannot copy the sample deployment from %s (build the sample_app target)\n",
                     QUORVEL_SAMPLE_APP_DIR);
        return 2;
    }
    setApplicationDirectory(dir.path() + QLatin1Char('/'));
    appSettings() = Settings::load(applicationDirectory());
    // Port 1 on loopback refuses at once: the soak never reaches out.
    appSettings().infoFileUrl = QStringLiteral("http://127.0.0.1:1/Freeinfo.ini");
    int boxes = 0;
    answerBoxesOpenNothing(boxes);

    auto window = std::make_unique<Tmainf>();
    udata = new Tudata(window->state());
    window->show();
    auto *search = child<QLineEdit>(window.get(), "edt1");
    auto *mode = child<QComboBox>(window.get(), "cbb1");
    auto *find = child<QPushButton>(window.get(), "BitBtn1");
    auto *listAll = child<QPushButton>(window.get(), "BitBtn3");
    auto *package = child<QPushButton>(window.get(), "BitBtn2");
    auto *grid = child<QTableView>(window.get(), "dbgrd1");

    // The search texts: every marking code of the sample, and one that finds nothing.
    QTest::mouseClick(listAll, Qt::LeftButton);
    QStringList codes;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        codes << grid->model()->index(row, 0).data().toString();
    codes.removeAll(QString());
    codes << QStringLiteral("ZZZ-NO-SUCH-CODE");
    if (codes.size() < 2 || boxes > 0) {
        std::fprintf(stderr, "the sample deployment lists no rows\n");
        return 2;
    }

    const auto round = [&](long n) {
        mode->setCurrentIndex(int(n % std::min(mode->count(), 6)));
        search->setText(codes.at(int(n % codes.size())));
        QTest::mouseClick(find, Qt::LeftButton);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        if (package->isEnabled())
            QTest::mouseClick(package, Qt::LeftButton);
        QTest::mouseClick(listAll, Qt::LeftButton);
        QTest::keyClick(grid, Qt::Key_Down);
        QCoreApplication::processEvents();
    };

    QElapsedTimer clock;
    clock.start();
    long n = 0;
    for (; n < warmUp; ++n)
        round(n);
    const double warmUpSeconds = clock.elapsed() / 1000.0;
    const long afterWarmUp = bench::residentKiB();
    clock.restart();
    for (; n < warmUp + rounds; ++n)
        round(n);
    const double seconds = clock.elapsed() / 1000.0;
    const long atEnd = bench::residentKiB();

    delete udata;
    udata = nullptr;
    window.reset();
    if (boxes > 0) {
        std::fprintf(stderr, "%d error boxes during the soak\n", boxes);
        return 2;
    }

    const double growth = afterWarmUp > 0 ? 100.0 * double(atEnd - afterWarmUp) / double(afterWarmUp) : 0.0;
    std::printf("main-window soak on the sample deployment (%lld codes)\n",
                static_cast<long long>(codes.size()));
    std::printf("  warm-up   %6ld rounds  %8.1f s\n", warmUp, warmUpSeconds);
    std::printf("  measured  %6ld rounds  %8.1f s  %8.1f rounds/s  %6.2f ms/round\n", rounds, seconds,
                rounds / seconds, 1000.0 * seconds / rounds);
    std::printf("  RSS after warm-up %8ld KiB\n", afterWarmUp);
    std::printf("  RSS at the end    %8ld KiB\n", atEnd);
    std::printf("  growth            %+7.2f %%  (target at most +5%%): %s\n", growth,
                growth <= 5.0 ? "met" : "MISSED");
    return growth <= 5.0 ? 0 : 1;
}
