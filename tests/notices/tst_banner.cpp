/*
 * Checks a label that moves left one pixel per tick and opens a page once the tick count reaches a
 * set number. Banner::next is tested on plain numbers, with no widgets; the other tests drive a
 * real label, window and timer through Strip, whose slot() makes the ticks by hand so that no test
 * waits for real time. ProgramState carries the tick count and the waiting page from one tick to
 * the next. Pages handed to the desktop are caught by the handler set in init and collected in a
 * list, which the tests then inspect.
 */
#include "notices/Banner.h"

#include "common/ProgramState.h"
#include "common/Settings.h"
#include "platform/OpenAddress.h"

#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <limits>

class TestBanner : public QObject
{
    Q_OBJECT

    QList<QUrl> opened;
    // Strip holds a reference to this, so a test can set the timed page before ticking and read
    // the counters afterwards.
    ProgramState state;

    // A stand-in for the main window's top strip: the real label, its timer and the wiring the main window
    // uses.
    struct Strip
    {
        ProgramState &state;
        // Members are initialised in this order, so the window must stay above the pointers that
        // take it as parent. It deletes the panel, the label and the timer with itself.
        QWidget window;
        QWidget *pnl1 = new QWidget(&window);
        QLabel *lbl15 = new QLabel(QStringLiteral("banner"), pnl1);
        QTimer *tmr1 = new QTimer(&window);
        explicit Strip(ProgramState &state) : state(state)
        {
            window.resize(789, 657);
            pnl1->setGeometry(3, 4, 784, 40);
            lbl15->setGeometry(768, 13, 757, 20);
            // 20 ms makes 50 ticks a second, the factor that turns seconds into ticks in the timed
            // page test.
            tmr1->setInterval(20);
            // The wiring gets the timer too, because the pointer entering the label stops it and
            // leaving starts it again.
            connectBanner(lbl15, tmr1, &window);
            tmr1->start();
        }
        // One 20 ms slot of time: a tick happens only while the timer runs.
        void slot()
        {
            if (tmr1->isActive())
                bannerTick(lbl15, &window, state);
        }
    };

private slots:
    // Runs before each data row as well as each test, so counts and opened pages never carry over.
    void init()
    {
        state = {};
        opened.clear();
        setOpenHandler([this](const QUrl &url) { opened << url; });
    }
    // Runs even when a check has failed and left the test early, so a changed home page setting
    // cannot reach the next row.
    void cleanup()
    {
        setOpenHandler({});
        state = {};
        appSettings() = Settings::defaults();
    }

    // With a label 757 wide in a window 800 wide, -757 still moves on to -758; only a position
    // below -757 restarts, at 800 + 10 = 810.
    void movesAndRestarts_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("nextLeft");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("moves one pixel left") << 768 << 767 << false;
        QTest::newRow("moves through zero") << 0 << -1 << false;
        QTest::newRow("at minus its width still moves") << -757 << -758 << false;
        QTest::newRow("beyond minus its width restarts") << -758 << 810 << true;
        QTest::newRow("far beyond restarts") << -5000 << 810 << true;
    }
    void movesAndRestarts()
    {
        QFETCH(int, left);
        QFETCH(int, nextLeft);
        QFETCH(bool, restarted);
        const Banner::Step step = Banner::next({left, 757, 800, 0, 0, false});
        QCOMPARE(step.left, nextLeft);
        QCOMPARE(step.restarted, restarted);
    }

    // The expected values follow from raising the count first and then testing for equality: 149
    // becomes 150, matches, and goes back to 1, while 150 becomes 151 and has missed it. A page
    // tick of 0 is missed in the same way, as the count is already 1. The largest int stays where
    // it is, since raising it would overflow.
    void countsToThePage_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("openUrlTicks");
        QTest::addColumn<bool>("haveUrl");
        QTest::addColumn<int>("nextTicks");
        QTest::addColumn<bool>("opens");
        QTest::newRow("counts") << 10 << 150 << true << 11 << false;
        QTest::newRow("reaches the page tick") << 149 << 150 << true << 1 << true;
        QTest::newRow("reaches it with no page") << 149 << 150 << false << 150 << false;
        QTest::newRow("past the page tick") << 150 << 150 << true << 151 << false;
        QTest::newRow("zero never reached") << 0 << 0 << true << 1 << false;
        QTest::newRow("negative never reached") << -1 << -250 << true << 0 << false;
        QTest::newRow("stops at the largest count")
            << std::numeric_limits<int>::max() << 5 << true << std::numeric_limits<int>::max() << false;
    }
    void countsToThePage()
    {
        QFETCH(int, ticks);
        QFETCH(int, openUrlTicks);
        QFETCH(bool, haveUrl);
        QFETCH(int, nextTicks);
        QFETCH(bool, opens);
        const Banner::Step step = Banner::next({0, 757, 800, ticks, openUrlTicks, haveUrl});
        QCOMPARE(step.ticks, nextTicks);
        QCOMPARE(step.openPage, opens);
    }

    // The fill is switched on first because a label has it off by default; otherwise the last
    // check would pass without placeBanner doing anything.
    void placedBeyondTheRightEdge()
    {
        Strip strip(state);
        strip.lbl15->setAutoFillBackground(true);
        placeBanner(strip.lbl15, &strip.window);
        QCOMPARE(strip.lbl15->x(), strip.window.frameGeometry().width() + 10);
        QCOMPARE(strip.lbl15->y(), 13);
        QVERIFY(!strip.lbl15->autoFillBackground()); // the panel shows through
    }

    // The window is widened just before the restart, so a width remembered from the start of the
    // pass would give the wrong x. The ticks add up to 757 + 1 + 1 + 1 = 760, the restarting tick
    // included.
    void fullPassRestartsFromTheCurrentWidth()
    {
        Strip strip(state);
        strip.lbl15->move(0, 13);
        for (int i = 0; i < 757; ++i)
            strip.slot();
        QCOMPARE(strip.lbl15->x(), -757);
        strip.slot();
        QCOMPARE(strip.lbl15->x(), -758); // exactly minus the width: one more pixel
        strip.window.resize(1000, 657);   // widened on the way
        strip.slot();
        QCOMPARE(strip.lbl15->x(), strip.window.frameGeometry().width() + 10);
        strip.slot();
        QCOMPARE(strip.lbl15->x(), strip.window.frameGeometry().width() + 9);
        QCOMPARE(state.bannerTicks, 760);
    }

    // pageTick is seconds times 50, or 0 where no tick is to count as the page's. handedOver is
    // separate because the local file is used up on tick 150 without being opened.
    void timedPageOpensOnceOnItsTick_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("pageTick");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("3 seconds") << 3 << "http://now.example/" << 150 << true;
        QTest::newRow("1 second") << 1 << "http://now.example/" << 50 << true;
        QTest::newRow("no page") << 3 << "" << 0 << false;
        QTest::newRow("zero seconds") << 0 << "http://now.example/" << 0 << false;
        QTest::newRow("negative seconds") << -5 << "http://now.example/" << 0 << false;
        // Its tick comes like any other page's; only the desktop is never asked.
        QTest::newRow("local file never handed over") << 3 << "file:///etc/passwd" << 150 << false;
    }
    void timedPageOpensOnceOnItsTick()
    {
        QFETCH(int, seconds);
        QFETCH(QString, url);
        QFETCH(int, pageTick);
        QFETCH(bool, handedOver);
        state.timedPageTicks = seconds * 50;
        state.timedPage = url;
        Strip strip(state);
        int openedAt = 0;
        // 2000 ticks would pass 150 many times over, so the size check below also catches a page
        // that opens again. openedAt keeps the first opening only, and 0 stands for none, as ticks
        // start at 1.
        for (int tick = 1; tick <= 2000; ++tick) {
            strip.slot();
            if (!opened.isEmpty() && openedAt == 0)
                openedAt = tick;
        }
        QCOMPARE(openedAt, handedOver ? pageTick : 0);
        QCOMPARE(opened.size(), handedOver ? 1 : 0);
        if (handedOver)
            QCOMPARE(opened[0], QUrl(url));
        if (pageTick) {
            // The page is cleared on its tick, which is why it opens once. For 150, the count is 1
            // on that tick and 1850 more follow, giving 1851.
            QCOMPARE(state.timedPage, QString());
            QCOMPARE(state.bannerTicks, 2000 - pageTick + 1); // back to 1 on the page's tick
        } else {
            QCOMPARE(state.timedPage, url);
            QCOMPARE(state.bannerTicks, 2000);
        }
    }

    // Slots 1 to 39 tick, 40 to 3039 are paused, and the 111 ticks still needed run from slot 3040
    // to 3150, which is 150 + 3000.
    void pauseUnderTheMouseDelaysThePageExactly()
    {
        state.timedPageTicks = 150;
        state.timedPage = QStringLiteral("http://now.example/");
        Strip strip(state);
        const int pauseFrom = 40, pauseSlots = 3000; // a minute under the pointer
        int openedAtSlot = 0;
        int leftWhenPaused = 0;
        for (int slot = 1; slot <= 5000 && openedAtSlot == 0; ++slot) {
            if (slot == pauseFrom) {
                QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
                // sendEvent delivers at once, so the timer can be checked on the next line without
                // a real pointer or an event loop.
                QCoreApplication::sendEvent(strip.lbl15, &enter);
                QVERIFY(!strip.tmr1->isActive());
                leftWhenPaused = strip.lbl15->x();
            }
            if (slot == pauseFrom + pauseSlots) {
                QCOMPARE(strip.lbl15->x(), leftWhenPaused); // nothing moved meanwhile
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(strip.lbl15, &leave);
                QVERIFY(strip.tmr1->isActive());
                QCOMPARE(strip.tmr1->remainingTime(), 20); // the next tick a full interval later
            }
            strip.slot();
            if (!opened.isEmpty())
                openedAtSlot = slot;
        }
        QCOMPARE(openedAtSlot, 150 + pauseSlots);
    }

    void clickOpensTheMakerHomePage_data()
    {
        QTest::addColumn<QString>("homePage");
        QTest::addColumn<QString>("opened");
        QTest::newRow("web address") << "http://maker.example/"
                                     << "http://maker.example/";
        QTest::newRow("not a web address") << "file:///etc/passwd"
                                           << "";
    }
    // The fetched column hides the member of the same name, so the list of opened pages is reached
    // through this->opened.
    void clickOpensTheMakerHomePage()
    {
        QFETCH(QString, homePage);
        QFETCH(QString, opened);
        appSettings().makerHomePage = homePage;
        Strip strip(state);
        // At its first position, x 768, only 16 pixels of the label lie within the 784 wide panel,
        // so a click at x 20 in it would fall outside.
        strip.lbl15->move(10, 13);
        strip.window.show();
        QTest::mouseClick(strip.lbl15, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(this->opened.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(this->opened[0], QUrl(opened));
        // Neither a right click nor a left press released outside the 20 pixel high label may open
        // anything, so the count must be the same as before.
        QTest::mouseClick(strip.lbl15, Qt::RightButton, {}, QPoint(20, 10));
        QTest::mousePress(strip.lbl15, Qt::LeftButton, {}, QPoint(20, 10));
        QTest::mouseRelease(strip.lbl15, Qt::LeftButton, {}, QPoint(20, 200)); // dragged off the strip
        QCOMPARE(this->opened.size(), opened.isEmpty() ? 0 : 1);
        QCOMPARE(strip.lbl15->cursor().shape(), Qt::ArrowCursor);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included below it.
QTEST_MAIN(TestBanner)
#include "tst_banner.moc"
