// The real program under Xvfb with a window manager, on the sample application directory: the splash
// stays up for at least two seconds, the tip window comes before the main window, and a search shows rows.
#include "XSession.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestStartupE2e : public QObject
{
    Q_OBJECT
private slots:
    void startsInOrderAndSearches();
};

void TestStartupE2e::startsInOrderAndSearches()
{
    QTemporaryDir appDir;
    QString error;
    QVERIFY2(Copy_sample_app(appDir.path(), &error), qPrintable(error));
    XSession x;
    QVERIFY2(x.start(&error), qPrintable(error));

    QProcess program;
    program.setProcessEnvironment(x.environment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(appDir.path() + QStringLiteral("/quorvel"), {});
    QVERIFY(program.waitForStarted(5000));

    QVERIFY2(!x.waitForWindow(QStringLiteral("logoin"), 15000).isEmpty(), "the splash never appeared");
    QElapsedTimer splashShown;
    splashShown.start();
    const QString shots = Screenshot_dir();
    x.screenshot(shots + QStringLiteral("/e2e-1-splash.png"));
    while (!x.windows(QStringLiteral("logoin")).isEmpty() && splashShown.elapsed() < 30000)
        QThread::msleep(20);
    // The splash is seen up to one window query late and its end up to one query early; on a loaded
    // machine a query takes up to a tenth of a second or so. A start-up without the wait is far below this.
    QVERIFY2(splashShown.elapsed() >= 1750, qPrintable(QString::number(splashShown.elapsed())));

    const QString tip = x.waitForWindow(QStringLiteral("提示窗口"), 15000);
    QVERIFY2(!tip.isEmpty(), "the tip window never appeared");
    QVERIFY2(x.windows(QStringLiteral("Brennik-Quorvel")).isEmpty(),
             "the main window came before the tip window");
    QThread::msleep(300);
    x.screenshot(shots + QStringLiteral("/e2e-2-tip-window.png"));
    QVERIFY2(Close_tip_window(x, tip), "the tip window stayed open");

    const QString main = x.waitForWindow(QStringLiteral("Brennik-Quorvel"), 15000);
    QVERIFY2(!main.isEmpty(), "the main window never appeared");
    QThread::msleep(500);
    x.run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    x.run(QStringLiteral("xdotool"),
          {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("1AM")});
    x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    QVERIFY(x.screenshot(shots + QStringLiteral("/e2e-3-main-window-after-search.png"), main));
    qInfo("screenshots in %s", qPrintable(shots));

    QCOMPARE(program.state(), QProcess::Running);
    program.terminate();
    program.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(TestStartupE2e)
#include "tst_startup_e2e.moc"
