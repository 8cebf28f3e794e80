/*
 * Checks the numbers layoutRule returns, without creating a window. Qt Test runs each slot once
 * per row of its matching data table. One table varies the third argument at a fixed width, the
 * other varies the width at fixed heights.
 */
#include "shell/Layout.h"

#include <QTest>

class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void creationSize_data();
    void creationSize();
    void thresholds_data();
    void thresholds();
};

void TestLayout::creationSize_data()
{
    QTest::addColumn<int>("frame");
    QTest::newRow("no frame") << 0;
    QTest::newRow("38-pixel title bar and frame") << 38;
    // With 60 the grid ends at 46 + 522 = 568, 16 pixels past grp3Top at 552, so the gap is
    // negative.
    QTest::newRow("frame taller than 44") << 60;
}

void TestLayout::creationSize()
{
    QFETCH(int, frame);
    // Only the third argument carries the frame, so just the two heights may change between rows.
    const MainLayout l = layoutRule(789, 657, 657 + frame);
    QCOMPARE(l.pnl1Width, 784);
    QCOMPARE(l.dbgrd1Width, 451);
    QCOMPARE(l.grp1Left, 456);
    QCOMPARE(l.grp3Width, 783);
    QCOMPARE(l.grp3Top, 552);
    QCOMPARE(l.BitBtn2Left, 662);
    QCOMPARE(l.BitBtn3Left, 570);
    QCOMPARE(l.BitBtn1Left, 478);
    QCOMPARE(l.dbgrd1Height, 462 + frame);
    QCOMPARE(l.grp1Height, l.dbgrd1Height);
    // The grid ends 44 - N pixels above the search bar (46 is the grid's top).
    QCOMPARE(l.grp3Top - (46 + l.dbgrd1Height), 44 - frame);
}

void TestLayout::thresholds_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("dbgrd1Width");
    QTest::addColumn<int>("BitBtn1Left");
    QTest::newRow("search button meets the edit box at 724") << 724 << 386 << 413;
    QTest::newRow("one pixel narrower covers it") << 723 << 385 << 412;
    QTest::newRow("grid width zero at 338") << 338 << 0 << 27;
    QTest::newRow("negative below, not clamped") << 300 << -38 << -11;
}

void TestLayout::thresholds()
{
    QFETCH(int, clientWidth);
    const MainLayout l = layoutRule(clientWidth, 657, 695);
    QTEST(l.dbgrd1Width, "dbgrd1Width");
    QTEST(l.BitBtn1Left, "BitBtn1Left");
    // This offset holds below zero too: 300 - 311 gives -11.
    QCOMPARE(l.BitBtn1Left, clientWidth - 311);
    QCOMPARE(l.grp1Left, l.dbgrd1Width + 5);
}

QTEST_APPLESS_MAIN(TestLayout)
#include "tst_layout.moc"
