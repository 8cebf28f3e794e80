// Where windows and boxes appear: the main window centred on the screen with its frame, a box it asks
// before it is first shown centred on it, and the tip window centred on the desktop with its frame.
//
// The offscreen platform, configured with a screen larger than the main window, draws a 2-pixel frame
// around each normal window once it is shown, as a window manager frames a window only after it is mapped.
#include "AppFixture.h"
#include "notices/Tip.h"
#include "package/PackageWindow.h"
#include "photo/PhotoWindow.h"
#include "platform/Dialogs.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

const QRect kScreen(0, 0, 1600, 1000);
const QMargins kFrame(2, 2, 2, 2);

// Where a window of `client` size goes when its whole frame is centred on the screen.
QPoint centredFrameAt(const QSize &client)
{
    const QSize outer = client.grownBy(kFrame);
    return {(kScreen.width() - outer.width()) / 2, (kScreen.height() - outer.height()) / 2};
}

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void mainWindowCentredWithItsFrame();
    void boxAskedBeforeTheFirstShowCentredOnTheWindow();
    void tipWindowCentredWithItsFrame();
    void secondWindowsBesideTheMainWindow_data();
    void secondWindowsBesideTheMainWindow();

private:
    std::unique_ptr<App_fixture> fx;
};

void TestWindowPlacement::init()
{
    fx = std::make_unique<App_fixture>();
    fx->writeComponents({});
    fx->writeMakers({});
    fx->writePins({});
    fx->activate();
}

void TestWindowPlacement::cleanup()
{
    fx.reset();
}

void TestWindowPlacement::mainWindowCentredWithItsFrame()
{
    Tmainf w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(w.windowHandle()->frameMargins(), kFrame);
    QTRY_COMPARE(w.frameGeometry().topLeft(), centredFrameAt(w.size()));
    QCOMPARE(w.size(), QSize(789, 657));
}

void TestWindowPlacement::boxAskedBeforeTheFirstShowCentredOnTheWindow()
{
    Tmainf w; // created, not yet shown, as during its creation handler
    QVERIFY(!w.isVisible());

    // The real box, closed as soon as it is up.
    QRect box;
    QTimer::singleShot(0, this, [&box] {
        QWidget *shown = QApplication::activeModalWidget();
        QVERIFY(shown != nullptr);
        box = shown->frameGeometry();
        shown->close();
    });
    const Dialogs::Handler recording = Dialogs::setHandler({});
    Dialogs::question(&w, QStringLiteral("升级"), QStringLiteral("有新版本，是否升级？"));
    Dialogs::setHandler(recording);

    // The window is already placed in the middle of the screen, and the box on it. Qt leaves room for a
    // title bar above a box it centres: within that, the centres agree.
    QCOMPARE(w.geometry().center(), kScreen.center());
    const QPoint offset = box.center() - kScreen.center();
    QVERIFY2(
        qAbs(offset.x()) <= 50 && qAbs(offset.y()) <= 50,
        qPrintable(
            QStringLiteral("box centred %1,%2 off the screen's centre").arg(offset.x()).arg(offset.y())));
}

void TestWindowPlacement::tipWindowCentredWithItsFrame()
{
    ProgramState state;
    Ttipf tip(state);
    QPoint seen;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    connect(&poll, &QTimer::timeout, &tip, [&] {
        if (!tip.isVisible())
            return;
        seen = tip.frameGeometry().topLeft();
        if (seen == centredFrameAt(tip.size()) || clock.elapsed() > 5000)
            tip.close();
    });
    poll.start(20);
    tip.fillAndShow();
    QCOMPARE(seen, centredFrameAt(tip.size()));
}

// The package window and the photo window open beside the main window, right of it where there is room,
// else left of it, whole on the screen, and each time they open again, beside it where it is then.
void TestWindowPlacement::secondWindowsBesideTheMainWindow_data()
{
    QTest::addColumn<bool>("package"); // else the photo window
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<bool>("rightOfIt");
    QTest::newRow("package window, room on the right") << true << QPoint(0, 100) << true;
    QTest::newRow("package window, room on the left") << true << QPoint(800, 300) << false;
    QTest::newRow("photo window, room on the right") << false << QPoint(0, 300) << true;
    QTest::newRow("photo window, main window low on the screen") << false << QPoint(806, 520) << false;
}

void TestWindowPlacement::secondWindowsBesideTheMainWindow()
{
    QFETCH(bool, package);
    QFETCH(QPoint, mainAt);
    QFETCH(bool, rightOfIt);
    fx->writeComponents({{"1AM", "MMBT3904", "NPN", "", "SOT-23", "", "12AB", "", ""}});
    Tmainf w;
    Tudata packageWindow(w.state());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(w.windowHandle()->frameMargins(), kFrame);
    w.move(mainAt);
    QTRY_COMPARE(w.frameGeometry().topLeft(), mainAt);

    const auto open = [&]() -> QWidget * {
        if (package) {
            QTest::mouseClick(w.allDataButton, Qt::LeftButton);
            QTest::mouseClick(w.packageButton, Qt::LeftButton);
            return &packageWindow;
        }
        QTest::mouseClick(w.photoButton, Qt::LeftButton);
        return w.findChild<PhotoWindow *>();
    };
    for (int opening = 0; opening < 2; ++opening) {
        QWidget *second = open();
        QVERIFY(second != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(second));
        QTRY_COMPARE(second->windowHandle()->frameMargins(), kFrame);
        const QRect main = w.frameGeometry();
        const QRect placed = second->frameGeometry();
        QVERIFY2(kScreen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                          .arg(placed.x())
                                                          .arg(placed.y())
                                                          .arg(placed.width())
                                                          .arg(placed.height())));
        QVERIFY(!placed.intersects(main));
        QCOMPARE(placed.left(), rightOfIt ? main.right() + 1 : main.left() - placed.width());
        QCOMPARE(placed.top(), std::min(main.top(), kScreen.bottom() + 1 - placed.height()));
        // Closed, the main window moved, and opened again: beside it again.
        second->close();
        QTRY_VERIFY(!second->isVisible());
        w.move(mainAt + QPoint(rightOfIt ? 20 : -20, 30));
        QTRY_COMPARE(w.frameGeometry().topLeft(), mainAt + QPoint(rightOfIt ? 20 : -20, 30));
    }
}

// The offscreen platform, configured with one screen larger than the main window.
int main(int argc, char **argv)
{
    QTemporaryDir configDir;
    useOffscreenScreen(configDir, kScreen.size());

    QApplication app(argc, argv);
    TestWindowPlacement test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_placement.moc"
