/*
 * Tests the splash wait and the splash picture. The wait runs against a SplashClock built from two
 * lambdas, one giving the time and one standing in for sleep, so no real time passes. The picture
 * is drawn to a QImage and judged by the grey levels of its pixels.
 */
#include "shell/Splash.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QTranslator>

#include <cmath>
#include <vector>

class TestSplash : public QObject
{
    Q_OBJECT
private slots:
    void splashWaitEndsAtExactlyTheMinimum();
    void splashWaitSleepsInsteadOfSpinning();
    void artworkLeavesTheVersionAreaReadable();
    void englishGlossOnlyUnderTheChineseSubtitle_data();
    void englishGlossOnlyUnderTheChineseSubtitle();
};

void TestSplash::splashWaitEndsAtExactlyTheMinimum()
{
    using namespace std::chrono;
    const steady_clock::time_point start{};
    std::vector<milliseconds> readings{0ms, 1999ms, 2000ms, 2500ms};
    size_t next = 0;
    int sleeps = 0;
    // The fake sleep leaves the time alone; each reading moves it on instead. The loop reads 0,
    // sleeps, reads 1999, sleeps, then stops at 2000, leaving 2500 unread. Reading past the end
    // would throw from at().
    SplashClock clock{[&] { return start + readings.at(next++); }, [&](milliseconds) { ++sleeps; }};
    splashWait(start, 2000ms, clock);
    QCOMPARE(next, size_t(3)); // 1999 ms kept it waiting, 2000 ms ended it
    QCOMPARE(sleeps, 2);
}

void TestSplash::splashWaitSleepsInsteadOfSpinning()
{
    using namespace std::chrono;
    steady_clock::time_point now{};
    const steady_clock::time_point start = now;
    std::vector<milliseconds> slept;
    SplashClock clock{[&] { return now; },
                      [&](milliseconds d) {
                          slept.push_back(d);
                          // Sleeping is the only thing that advances this clock, so a wait that
                          // never slept would not return. A single entry of 2000 ms shows that the
                          // whole remaining time is requested at once.
                          now += d;
                      }};
    splashWait(start, 2000ms, clock);
    QCOMPARE(slept.size(), size_t(1));
    QCOMPARE(slept.front(), 2000ms);
}

void TestSplash::artworkLeavesTheVersionAreaReadable()
{
    const QImage splash = Tlogoin::drawArtwork();
    QCOMPARE(splash.size(), QSize(400, 250));
    // The label sits at 312, 94 (69 x 25) in a picture control that starts 2 pixels left of the window.
    double sum = 0, sumSquares = 0;
    int n = 0;
    for (int y = 94; y < 94 + 25; ++y) {
        // Window x 312 is picture x 314 because of that 2-pixel offset.
        for (int x = 314; x < 314 + 69; ++x) {
            const double l = qGray(splash.pixel(x, y));
            sum += l;
            sumSquares += l * l;
            ++n;
        }
    }
    // Standard deviation as the root of the mean square minus the squared mean. A low mean keeps
    // the area dark, a low deviation keeps it even.
    const double mean = sum / n, deviation = std::sqrt(sumSquares / n - mean * mean);
    QVERIFY2(mean < 90, qPrintable(QString::number(mean)));
    QVERIFY2(deviation < 12, qPrintable(QString::number(deviation)));
}

void TestSplash::englishGlossOnlyUnderTheChineseSubtitle_data()
{
    QTest::addColumn<QString>("translation"); // installed on top of the test locale's
    QTest::addColumn<bool>("gloss");
    QTest::newRow("Chinese run: the English gloss under the subtitle") << QString() << true;
    QTest::newRow("English run: the subtitle itself English, no gloss") << "quorvel_en" << false;
}

void TestSplash::englishGlossOnlyUnderTheChineseSubtitle()
{
    QFETCH(QString, translation);
    QFETCH(bool, gloss);
    // Its destructor removes it from the application, so the English texts don't leak into later
    // rows.
    QTranslator translator;
    if (!translation.isEmpty()) {
        QVERIFY(translator.load(translation, QStringLiteral(":/i18n")));
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }
    // Drawn only after the translator is installed, so that its texts can take effect.
    const QImage splash = Tlogoin::drawArtwork();
    // Text is drawn white; the board behind it is dark blue with faint traces.
    const auto whitePixels = [&](const QRect &area) {
        int n = 0;
        // QRect's bottom() and right() are the last pixels inside, hence <=.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                n += qGray(splash.pixel(x, y)) > 200;
        }
        return n;
    };
    QVERIFY(whitePixels(QRect(192, 140, 200, 24)) > 20); // the subtitle
    const int underneath = whitePixels(QRect(192, 166, 200, 20));
    QVERIFY2(gloss ? underneath > 20 : underneath == 0, qPrintable(QString::number(underneath)));
}

// installTranslator needs an application object, which this macro creates.
QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
