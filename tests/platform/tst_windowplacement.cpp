// Where a second window opens beside the main window, on the screens a user has.
#include "platform/WindowPlacement.h"

#include <QTest>

class TestWindowPlacementRule : public QObject
{
    Q_OBJECT

private slots:
    void placesBeside_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("at");

        const QRect sxga(0, 0, 1280, 1024);
        QTest::newRow("room on the right: right of it, level with its top")
            << sxga << QRect(0, 0, 800, 600) << QSize(400, 300) << QPoint(800, 0);
        QTest::newRow("exactly room on the right")
            << sxga << QRect(0, 10, 880, 600) << QSize(400, 300) << QPoint(880, 10);
        QTest::newRow("no room right, room left: left of it")
            << sxga << QRect(700, 0, 500, 600) << QSize(400, 300) << QPoint(300, 0);
        QTest::newRow("low main window: lifted until the bottom is on the screen")
            << sxga << QRect(100, 800, 800, 224) << QSize(300, 400) << QPoint(900, 624);
        QTest::newRow("main window above the screen's top: moved down onto it")
            << sxga << QRect(0, -50, 800, 600) << QSize(400, 300) << QPoint(800, 0);
        QTest::newRow("photo window beside a centred main window on 1280x1024")
            << sxga << QRect(243, 170, 793, 684) << QSize(724, 507) << QPoint(556, 170);
        QTest::newRow("no room either side: below covers nothing")
            << sxga << QRect(100, 0, 1080, 600) << QSize(600, 400) << QPoint(100, 600);
        QTest::newRow("no room anywhere: the screen's left edge covers least")
            << sxga << QRect(300, 0, 900, 900) << QSize(600, 500) << QPoint(0, 0);
        QTest::newRow("package window beside a centred main window on 1600x1000")
            << QRect(0, 0, 1600, 1000) << QRect(403, 171, 793, 684) << QSize(765, 688) << QPoint(835, 171);
        QTest::newRow("window larger than the screen: top-left corner on it")
            << QRect(0, 0, 640, 480) << QRect(0, 0, 300, 200) << QSize(800, 600) << QPoint(0, 0);
        QTest::newRow("second screen to the right of the first")
            << QRect(1920, 0, 1280, 1024) << QRect(2000, 100, 800, 600) << QSize(400, 300)
            << QPoint(2800, 100);
        QTest::newRow("screen with a panel at the top: below the panel")
            << QRect(0, 32, 1280, 992) << QRect(0, 0, 800, 600) << QSize(400, 300) << QPoint(800, 32);
    }
    void placesBeside()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, anchor);
        QFETCH(QSize, window);
        QFETCH(QPoint, at);
        QCOMPARE(placeBeside(anchor, window, screen), at);
        // Whole on the screen whenever it fits.
        if (window.width() <= screen.width() && window.height() <= screen.height())
            QVERIFY(screen.contains(QRect(at, window)));
    }
};

QTEST_APPLESS_MAIN(TestWindowPlacementRule)
#include "tst_windowplacement.moc"
