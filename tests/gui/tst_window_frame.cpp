// The main window's layout and banner follow the window's frame, not only its client size.
//
// The offscreen platform draws a 2-pixel frame around a normal window and none around a full-screen one.
// On a screen exactly the main window's creation size, going full screen and back changes the frame and
// nothing else: no resize event, just as when a window manager frames a window after it is shown or
// re-decorates it later.
#include "AppFixture.h"
#include "notices/Banner.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

const QSize kCreationSize(789, 657);
const QMargins kNormalFrame(2, 2, 2, 2);

void show(QWidget &w, bool fullScreen)
{
    if (fullScreen)
        w.showFullScreen();
    else
        w.showNormal();
}

} // namespace

class TestWindowFrame : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layoutFollowsTheFrame_data();
    void layoutFollowsTheFrame();
    void bannerStartsBeyondTheOuterWidth_data();
    void bannerStartsBeyondTheOuterWidth();

private:
    // The rule at the creation size, with the offscreen frame or none: only the grid and the detail
    // panel depend on the frame.
    void checkLayout(const Tmainf &w, bool fullScreen);
    std::unique_ptr<App_fixture> fx;
};

void TestWindowFrame::init()
{
    fx = std::make_unique<App_fixture>();
    fx->writeSearchTables({{"1AM", "MMBT3904", "NPN三极管", "NPN", "SOT-23", "NXP", "3A", "SOT23", "SOT23"}});
    fx->activate();
}

void TestWindowFrame::cleanup()
{
    fx.reset();
}

void TestWindowFrame::checkLayout(const Tmainf &w, bool fullScreen)
{
    // The premise: the frame is what the platform says, and the client size never changed.
    QTRY_COMPARE(w.windowHandle()->frameMargins(), fullScreen ? QMargins() : kNormalFrame);
    QCOMPARE(w.size(), kCreationSize);
    const int N = fullScreen ? 0 : 4;
    QTRY_COMPARE(w.grid->geometry(), QRect(3, 46, 451, 462 + N));
    QCOMPARE(w.detailPanel->geometry(), QRect(456, 46, 328, 462 + N));
    QCOMPARE(w.bannerStrip->geometry(), QRect(3, 4, 784, 40));
    QCOMPARE(w.searchBar->geometry(), QRect(3, 552, 783, 100));
    QCOMPARE(w.searchButton->geometry(), QRect(478, 37, 82, 34));
    QCOMPARE(w.allDataButton->geometry(), QRect(570, 37, 82, 34));
    QCOMPARE(w.packageButton->geometry(), QRect(662, 37, 97, 34));
}

void TestWindowFrame::layoutFollowsTheFrame_data()
{
    QTest::addColumn<bool>("startsFullScreen");
    QTest::newRow("framed only after the first layout") << true;
    QTest::newRow("frame taken away and given back") << false;
}

void TestWindowFrame::layoutFollowsTheFrame()
{
    QFETCH(bool, startsFullScreen);
    Tmainf w;
    w.searchMode->setCurrentIndex(3);
    for (const bool fullScreen : {startsFullScreen, !startsFullScreen, startsFullScreen}) {
        show(w, fullScreen);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        checkLayout(w, fullScreen);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(w.searchMode->currentIndex(), 3); // a layout run keeps the user's search mode
}

void TestWindowFrame::bannerStartsBeyondTheOuterWidth_data()
{
    QTest::addColumn<int>("shown"); // -1 not shown, 0 normal, 1 full screen
    QTest::addColumn<int>("startLeft");
    QTest::newRow("no native window yet: client width") << -1 << 789 + 10;
    QTest::newRow("framed: outer width") << 0 << 793 + 10;
    QTest::newRow("full screen, no frame: client width") << 1 << 789 + 10;
}

void TestWindowFrame::bannerStartsBeyondTheOuterWidth()
{
    QFETCH(int, shown);
    QFETCH(int, startLeft);
    Tmainf w;
    w.bannerTimer->stop(); // ticks only when this test asks for one
    if (shown >= 0) {
        show(w, shown == 1);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.windowHandle()->frameMargins(), shown == 1 ? QMargins() : kNormalFrame);
        placeBanner(w.bannerText, &w);
    }
    // The creation handler placed it already when no window was shown.
    QCOMPARE(w.bannerText->x(), startLeft);

    // A restart after a full pass starts from the same width.
    w.bannerText->move(-w.bannerText->width() - 1, w.bannerText->y());
    w.moveBanner();
    QCOMPARE(w.bannerText->x(), startLeft);
}

// The offscreen platform, configured with one screen the size of the main window.
int main(int argc, char **argv)
{
    QTemporaryDir configDir;
    useOffscreenScreen(configDir, kCreationSize);

    QApplication app(argc, argv);
    TestWindowFrame test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_frame.moc"
