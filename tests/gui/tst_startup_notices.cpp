// Start-up of the real main window as far as the info file, the version check, the tip window and the
// banner go: what each failure reports and what it skips, with the info file served over HTTP on 127.0.0.1.
#include "../support/LocalHttpServer.h"

#include "AppFixture.h"
#include "common/Settings.h"
#include "dataset/DataSet.h"
#include "notices/Banner.h"
#include "notices/Tip.h"
#include "shell/MainWindow.h"
#include "shell/Splash.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using Reply = LocalHttpServer::Reply;

namespace {

// Title the window has before the version check; a test that still finds it knows that start-up
// stopped short of that step.
const QString Design_title = QStringLiteral("Brennik-Quorvel Free v1.0.5");
const QString Running_title = QStringLiteral("Brennik-Quorvel Free v1.1.0.11");

// Builds an info file with five notices. A null freeVer or openUrlTime leaves its line out, while
// an empty one writes the key with no value, so the two cases can be told apart.
QByteArray infoFile(const QByteArray &freeVer, const QByteArray &openUrlTime, const QByteArray &tag)
{
    QByteArray text = "[EXEFILE]\r\n";
    if (!freeVer.isNull())
        text += "FREE_VER=" + freeVer + "\r\n";
    text += "FREE_FILEPATH=http://dl.example/new.zip\r\n[OTHERS]\r\n";
    for (int n = 0; n < 5; ++n) {
        // The first of the five keys has no number: AD_STRING, then AD_STRING1 to AD_STRING4,
        // though its text says notice 0.
        const QByteArray suffix = n ? QByteArray::number(n) : QByteArray();
        text += "AD_STRING" + suffix + "=" + tag + " notice " + QByteArray::number(n) + "\r\n";
        text += "URL_STRING" + suffix + "=http://n" + QByteArray::number(n) + ".example/\r\n";
    }
    text += "OPEN_NOW=http://now.example/\r\n";
    if (!openUrlTime.isNull())
        text += "OPEN_URL_TIME=" + openUrlTime + "\r\n";
    return text;
}

// Returns a marker for a file that can't be opened, so a missing file differs from an empty one in
// the comparisons.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Counts the paints of the widget it watches.
struct PaintCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

enum class Served { Good, NotFound, NotInfo };
enum class Backup { Good, None, BadTime };

} // namespace

Q_DECLARE_METATYPE(Served)
Q_DECLARE_METATYPE(Backup)

class TestStartupNotices : public QObject
{
    Q_OBJECT

    std::unique_ptr<App_fixture> fx;
    std::unique_ptr<LocalHttpServer> server;

    // The tag and the OPEN_URL_TIME differ between the two bodies, 3 against 5, so the notices and
    // the tick count both show which one was read.
    const QByteArray servedBody = infoFile("1.1.0.11", "3", "served");
    const QByteArray backupBody = infoFile("1.1.0.11", "5", "backup");

private slots:
    void init()
    {
        fx = std::make_unique<App_fixture>();
        fx->writeComponents({{"1AM", "MMBT3904", "NPN三极管", "NPN", "SOT-23", "NXP", "3A", "-", "-"}});
        fx->writeMakers({{"NXP", "恩智浦半导体", "https://www.nxp.example/"}});
        fx->writePins({{"A", "B", "E", "C", "", "", "", "", ""}});
        fx->activate();
        server = std::make_unique<LocalHttpServer>();
        // Set before a test builds Tmainf, because its constructor already fetches from this
        // address.
        appSettings().infoFileUrl = server->url("/soft/Freeinfo.ini");
        appSettings().makerHomePage = QStringLiteral("http://maker.example/");
    }
    void cleanup()
    {
        server.reset();
        fx.reset();
    }

    // Each failure of the info file and the version check: the boxes shown, in order, and which of the
    // later steps ran. Nothing processes events here, so no banner tick comes between creation and checks.
    void failuresReportAndSkip_data()
    {
        QTest::addColumn<Served>("served");
        QTest::addColumn<Backup>("backup");
        QTest::addColumn<bool>("dataFiles");
        // Expected texts of the message boxes, in order; an entry ending in .kzx needs only to
        // occur in the text.
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("notice3");
        QTest::addColumn<int>("openUrlTicks");
        QTest::addColumn<QString>("title");

        const QStringList none;
        const QString emptyTime = QStringLiteral("'' is not a valid integer value");
        // The banner timer ticks every 20 ms, 50 times a second, so 3 seconds become 150 ticks and
        // the backup's 5 become 250.
        QTest::newRow("good fetch") << Served::Good << Backup::Good << true << none << "served notice 3"
                                    << 150 << Running_title;
        QTest::newRow("offline: backup restored and read")
            << Served::NotFound << Backup::Good << true << none << "backup notice 3" << 250 << Running_title;
        QTest::newRow("2xx page that is no info file: backup restored")
            << Served::NotInfo << Backup::Good << true << none << "backup notice 3" << 250 << Running_title;
        // With neither file there, the time reads as an empty string, whose conversion fails and
        // ends the start-up steps before the title is set.
        QTest::newRow("first start offline, no backup: empty OPEN_URL_TIME reported, title and offer skipped")
            << Served::NotFound << Backup::None << true << QStringList{emptyTime} << "" << 0 << Design_title;
        // The notices are taken in before the time is converted, so they survive the failed
        // conversion.
        QTest::newRow("backup with a bad OPEN_URL_TIME: notices kept, ticks 0, title and offer skipped")
            << Served::NotFound << Backup::BadTime << true
            << QStringList{"'30s' is not a valid integer value"} << "bad notice 3" << 0 << Design_title;
        // The fetch comes before the data files are opened and the reading after, so a failure
        // between them leaves a fresh file on disk but empty notices.
        QTest::newRow("data file missing: info file fetched but never read")
            << Served::Good << Backup::Good << false << QStringList{"pinout.kzx"} << "" << 0 << Design_title;
    }
    void failuresReportAndSkip()
    {
        QFETCH(Served, served);
        QFETCH(Backup, backup);
        QFETCH(bool, dataFiles);
        QFETCH(QStringList, boxes);
        QFETCH(QString, notice3);
        QFETCH(int, openUrlTicks);
        QFETCH(QString, title);

        if (served == Served::Good)
            server->setReply("/soft/Freeinfo.ini", Reply::with(200, servedBody));
        else if (served == Served::NotInfo)
            server->setReply("/soft/Freeinfo.ini", Reply::with(200, "<html>maintenance</html>"));
        fx->remove("Freeinfo_bak.ini");
        QByteArray backupBytes;
        if (backup == Backup::Good)
            backupBytes = backupBody;
        else if (backup == Backup::BadTime)
            backupBytes = infoFile("1.1.0.11", "30s", "bad");
        if (!backupBytes.isNull())
            fx->writeRaw("Freeinfo_bak.ini", backupBytes);
        if (!dataFiles)
            fx->remove("pinout.kzx");

        // The constructor runs the whole start-up, so the server's reply and the files must be
        // ready before this line, and the checks below see its final state.
        Tmainf w;

        QCOMPARE(fx->boxes.size(), boxes.size());
        for (int i = 0; i < boxes.size(); ++i) {
            QCOMPARE(fx->boxes[i].kind, Dialogs::Kind::Error);
            QCOMPARE(fx->boxes[i].caption, QStringLiteral("Brennik-Quorvel"));
            QVERIFY2(fx->boxes[i].text == boxes[i] ||
                         (boxes[i].endsWith(".kzx") && fx->boxes[i].text.contains(boxes[i])),
                     qPrintable(fx->boxes[i].text));
        }
        // Step 1 always ran: both files as the fetch left them.
        const QByteArray expectedInfo = served == Served::Good ? servedBody : backupBytes;
        // A failed fetch leaves the restored backup as the info file, or no file where there was
        // no backup.
        QCOMPARE(readAll(fx->dir() + "Freeinfo.ini"),
                 expectedInfo.isNull() ? QByteArray("<missing>") : expectedInfo);
        // Only a good fetch replaces the backup; otherwise it stays byte for byte as it was.
        QCOMPARE(readAll(fx->dir() + "Freeinfo_bak.ini"), served == Served::Good ? servedBody
                                                          : backupBytes.isNull() ? QByteArray("<missing>")
                                                                                 : backupBytes);
        // Step 2 and 3 ran unless the data files failed.
        QCOMPARE(w.makers->Active(), dataFiles);
        // Once the data files are open the banner is put 10 pixels beyond the window's width; 768
        // is where it stands when that step was skipped.
        QCOMPARE(w.bannerText->x(), dataFiles ? w.frameGeometry().width() + 10 : 768);
        // Step 5.
        QCOMPARE(w.state().notices[3].text, notice3);
        QCOMPARE(w.state().timedPageTicks, openUrlTicks);
        // Step 6.
        QCOMPARE(w.windowTitle(), title);
    }

    // A slow server: the splash is painted and timers fire while the main window waits for the info file,
    // which is still fetched and read before the creation ends. The banner does not move meanwhile.
    void splashKeepsPaintingWhileTheInfoFileIsFetched()
    {
        Reply slow = Reply::with(200, servedBody);
        // Long enough for about 75 ticks of 20 ms, so the limits of 10 ticks and 5 paints leave
        // wide room for a slow machine.
        slow.delayMs = 1500;
        server->setReply("/soft/Freeinfo.ini", slow);
        Tlogoin splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        PaintCounter paints;
        splash.installEventFilter(&paints);

        int ticks = 0;
        QTimer ticking;
        // update() only asks for a paint, which arrives once events are processed; several
        // requests may merge into one, so there can be fewer paints than ticks. Both counts grow
        // only if the constructor of Tmainf keeps events running while it waits.
        connect(&ticking, &QTimer::timeout, &splash, [&] {
            ++ticks;
            splash.update();
        });
        ticking.start(20);
        Tmainf w;
        ticking.stop();

        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY2(paints.count >= 5, qPrintable(QString::number(paints.count)));
        QCOMPARE(readAll(fx->dir() + "Freeinfo.ini"), servedBody);
        QCOMPARE(w.state().notices[3].text, QStringLiteral("served notice 3"));
        QCOMPARE(w.bannerText->x(), w.frameGeometry().width() + 10);
        QCOMPARE(w.state().bannerTicks, 0);
    }

    void unwritableInfoFileIsReportedAndStartUpGoesOn()
    {
        // Tests run as root, where permissions stop no write: a directory under the info file's name
        // refuses it to anyone.
        QVERIFY(QDir().mkpath(fx->dir() + "Freeinfo.ini/inside"));
        server->setReply("/soft/Freeinfo.ini", Reply::with(200, servedBody));
        const QByteArray backupBefore = readAll(fx->dir() + "Freeinfo_bak.ini");
        Tmainf w;
        QCOMPARE(fx->boxes.size(), 2);
        QVERIFY2(fx->boxes[0].text.startsWith("无法创建文件“" + fx->dir() + "Freeinfo.ini”。"),
                 qPrintable(fx->boxes[0].text));
        // The data set-up and the banner still ran; the info file, a directory, then reads as empty.
        QVERIFY(w.pins->Active());
        QVERIFY(w.makers->Active());
        QCOMPARE(w.bannerText->x(), w.frameGeometry().width() + 10);
        QCOMPARE(fx->boxes[1].text, QStringLiteral("'' is not a valid integer value"));
        QCOMPARE(readAll(fx->dir() + "Freeinfo_bak.ini"), backupBefore); // not refreshed
    }

    void upgradeOffer_data()
    {
        QTest::addColumn<QByteArray>("freeVer");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("opened");
        // Spaces around the number are ignored. The answer is Yes so that an offer made by mistake
        // would open the page and show.
        QTest::newRow("same version")
            << QByteArray(" 1.1.0.11 ") << int(Dialogs::Answer::Yes) << false << false;
        QTest::newRow("older, answered No")
            << QByteArray("1.1.0.10") << int(Dialogs::Answer::No) << true << false;
        QTest::newRow("differently written, answered Yes")
            << QByteArray("1.1.0.011") << int(Dialogs::Answer::Yes) << true << true;
        QTest::newRow("nothing announced") << QByteArray("") << int(Dialogs::Answer::Yes) << false << false;
    }
    void upgradeOffer()
    {
        QFETCH(QByteArray, freeVer);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, opened);
        server->setReply("/soft/Freeinfo.ini", Reply::with(200, infoFile(freeVer, "3", "v")));
        // Set before the window is built, since the question is asked inside its constructor.
        fx->answer = Dialogs::Answer(answer);
        Tmainf w;
        QCOMPARE(w.windowTitle(), Running_title);
        QCOMPARE(fx->boxes.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(fx->boxes[0].kind, Dialogs::Kind::Question);
            QCOMPARE(fx->boxes[0].caption, QStringLiteral("系统提示"));
            QCOMPARE(fx->boxes[0].text, QStringLiteral("发现新版本程序文件！现在就去升级吗？"));
        }
        QCOMPARE(fx->opened, opened ? QList<QUrl>{QUrl("http://dl.example/new.zip")} : QList<QUrl>{});
    }

    void firstShowOpensTheTipWindowModallyBeforeTheMainWindow()
    {
        server->setReply("/soft/Freeinfo.ini", Reply::with(200, servedBody));
        Tmainf w;
        Ttipf tip(w.state());
        // Starts as true so that the check fails if the timer's code never runs.
        bool mainVisibleMeanwhile = true;
        QString shown;
        // Queued before showTipWindow(), which returns only when the modal tip is closed: the code
        // runs while the tip is up, looks at both windows and closes the tip.
        QTimer::singleShot(0, &tip, [&] {
            mainVisibleMeanwhile = w.isVisible();
            shown = tip.noticeText->toPlainText();
            QVERIFY(tip.isModal() && tip.isVisible());
            QTest::mouseClick(tip.closeButton, Qt::LeftButton);
        });
        w.showTipWindow();
        QVERIFY(!mainVisibleMeanwhile);
        QCOMPARE(shown, QStringLiteral("served notice 3"));
        QVERIFY(!tip.isVisible());
        // Closing the tip does not stop its rotation timer.
        QVERIFY(tip.rotationTimer->isActive());
    }

    void bannerTimerCountsToTheTimedPageOnce()
    {
        server->setReply("/soft/Freeinfo.ini", Reply::with(200, servedBody)); // OPEN_URL_TIME 3
        Tmainf w;
        QVERIFY(w.bannerTimer->isActive());
        QCOMPARE(w.bannerTimer->interval(), 20);
        const int startLeft = w.bannerText->x();
        // Ticks are made by direct calls and no events are processed, so the real timer adds none.
        // The 149 calls are one short of the 150 that 3 seconds make.
        for (int tick = 1; tick < 150; ++tick)
            w.moveBanner();
        QVERIFY(fx->opened.isEmpty());
        QCOMPARE(w.bannerText->x(), startLeft - 149);
        w.moveBanner();
        QCOMPARE(fx->opened, QList<QUrl>{QUrl("http://now.example/")});
        // Goes far past the due tick, so a condition such as "at least 150" in place of a single
        // hit would open the page again.
        for (int tick = 0; tick < 1000; ++tick)
            w.moveBanner();
        QCOMPARE(fx->opened.size(), 1);
    }

    void bannerStopsUnderTheMouseAndOpensTheHomePage()
    {
        Tmainf w;
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        // sendEvent() delivers at once, so the timer can be checked on the next line without
        // waiting.
        QCoreApplication::sendEvent(w.bannerText, &enter);
        QVERIFY(!w.bannerTimer->isActive());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w.bannerText, &leave);
        QVERIFY(w.bannerTimer->isActive());

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.bannerTimer->stop(); // holds the label still under the click
        // The banner starts beyond the right edge, where a click could not reach it; it is moved
        // into view, and the click point is relative to the label.
        w.bannerText->move(10, w.bannerText->y());
        QTest::mouseClick(w.bannerText, Qt::LeftButton, {}, QPoint(30, 10));
        // The address comes from the makerHomePage setting made in init(), not from the info file.
        QCOMPARE(fx->opened, QList<QUrl>{QUrl("http://maker.example/")});
    }
};

QTEST_MAIN(TestStartupNotices)
#include "tst_startup_notices.moc"
