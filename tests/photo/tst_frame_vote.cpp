// The vote over live frames: when a reading becomes steady, that it holds while the picture is still, and
// that a cut goes straight from one part's code to the other's.
#include "photo/FrameVote.h"

#include <QTest>

namespace {

// "1AM:80" is one frame whose best reading is 1AM at 80%; "-" a frame where nothing was read.
std::vector<ocr::Reading> frame(const QString &written)
{
    if (written == QLatin1String("-"))
        return {};
    const QStringList parts = written.split(QLatin1Char(':'));
    ocr::Reading reading;
    reading.text = parts[0];
    // A frame written without a colon gets confidence 70, so "A7" and "A7:70" mean the same. The
    // short form serves rows where only the text matters.
    reading.confidence = parts.size() > 1 ? parts[1].toInt() : 70;
    return {reading};
}

} // namespace

class TestFrameVote : public QObject
{
    Q_OBJECT
private slots:
    void steadyAfterEachFrame_data();
    void steadyAfterEachFrame();
    void listStaysWhileSteady();
    void clearForgetsEverything();
};

void TestFrameVote::steadyAfterEachFrame_data()
{
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("steady"); // after each frame: "TEXT CONFIDENCE", or "" for none

    // The mean is (80 + 90 + 70) / 3 = 80, and it appears with the third frame, not earlier.
    QTest::newRow("three agreeing frames make it steady, with their mean confidence")
        << QStringList{"1AM:80", "1AM:90", "1AM:70"} << QStringList{"", "", "1AM 80"};
    // All three frames count for one code, and 1AM wins the spelling by two to one. The confidence
    // is the mean over all three, (60 + 80 + 70) / 3 = 70; the two 1AM frames alone would give 75.
    QTest::newRow("look-alikes vote together; the spelling most frames read wins")
        << QStringList{"IAM:60", "1AM:80", "1AM:70"} << QStringList{"", "", "1AM 70"};
    QTest::newRow("three of five, not in a row")
        << QStringList{"W2:50", "-", "W2:50", "X9:50", "W2:50"} << QStringList{"", "", "", "", "W2 50"};
    // After the last frame the newest five are A7, B3, A7, C4, B3. No code has three votes, so A7
    // stays, and the higher confidence of B3 does not outweigh the missing vote.
    QTest::newRow("stray readings of a still picture do not flicker")
        << QStringList{"A7:60", "A7:60", "A7:60", "B3:90", "A7:60", "C4:90", "B3:90"}
        << QStringList{"", "", "A7 60", "A7 60", "A7 60", "A7 60", "A7 60"};
    // After frame 5 the votes are three A7 and two B3, so A7 holds. Frame 6 pushes out the oldest
    // A7 and the count turns to two against three, so no empty step lies between the codes.
    QTest::newRow("a cut goes straight from one code to the other")
        << QStringList{"A7:60", "A7:60", "A7:60", "B3:80", "B3:80", "B3:80"}
        << QStringList{"", "", "A7 60", "A7 60", "A7 60", "B3 80"};
    // After frame 8 the newest five frames are all empty, yet the reading stays: it takes another
    // winner to replace it, not the loss of its own votes.
    QTest::newRow("nothing read keeps the last steady reading")
        << QStringList{"A7:60", "A7:60", "A7:60", "-", "-", "-", "-", "-"}
        << QStringList{"", "", "A7 60", "A7 60", "A7 60", "A7 60", "A7 60", "A7 60"};
    QTest::newRow("two of five is no majority")
        << QStringList{"A7", "B3", "A7", "C4", "D5", "E6"} << QStringList{"", "", "", "", "", ""};
    // A7 is read three times in all, but at frame 7 the newest five are B3, B3, C4, D5, A7, which
    // leave it a single vote.
    QTest::newRow("a vote older than five frames no longer counts")
        << QStringList{"A7", "A7", "B3", "B3", "C4", "D5", "A7"} << QStringList{"", "", "", "", "", "", ""};
    QTest::newRow("nothing read is never steady")
        << QStringList{"-", "-", "-", "-"} << QStringList{"", "", "", ""};
}

void TestFrameVote::steadyAfterEachFrame()
{
    QFETCH(QStringList, frames);
    QFETCH(QStringList, steady);
    // The loop indexes both lists with the same i, so a row with lists of unequal length must stop
    // here.
    QCOMPARE(frames.size(), steady.size());
    FrameVote vote;
    QString before;
    for (int i = 0; i < frames.size(); ++i) {
        const bool changed = vote.add(frame(frames[i]));
        const QString now =
            vote.steady() ? QStringLiteral("%1 %2").arg(vote.steady()->text).arg(vote.steady()->confidence)
                          : QString();
        QVERIFY2(now == steady[i], qPrintable(QStringLiteral("after frame %1: \"%2\"").arg(i + 1).arg(now)));
        // The return value of add must be true just when the steady text or confidence differs
        // from the frame before. The empty start value of before matches a vote with nothing
        // steady yet.
        QCOMPARE(changed, now != before);
        before = now;
    }
}

void TestFrameVote::listStaysWhileSteady()
{
    ocr::Reading best{QStringLiteral("1AM"), QString(), 80, 0};
    ocr::Reading second{QStringLiteral("1AN"), QString(), 40, 0};
    FrameVote vote;
    vote.add({best, second});
    vote.add({best, second});
    // The third agreeing frame makes the code steady, so this is the first add that reports a
    // change.
    QVERIFY(vote.add({best, second}));
    // The lambda holds vote by reference, so each call lists what is steady at that moment and the
    // same check can be made before and after more frames.
    const auto texts = [&vote] {
        QStringList list;
        for (const ocr::Reading &reading : vote.steadyList())
            list << QStringLiteral("%1 %2").arg(reading.text).arg(reading.confidence);
        return list;
    };
    QCOMPARE(texts(), (QStringList{"1AM 80", "1AN 40"}));
    // The same code read again with other alternatives and confidences: the list shown stays.
    ocr::Reading again{QStringLiteral("1AM"), QString(), 95, 0};
    // These frames carry confidence 95 where the steady one has 80. A list or mean worked out anew
    // for each frame would change here and make add return true.
    QVERIFY(!vote.add({again}));
    QVERIFY(!vote.add({again, ocr::Reading{QStringLiteral("7AM"), QString(), 30, 0}}));
    QCOMPARE(texts(), (QStringList{"1AM 80", "1AN 40"}));
}

void TestFrameVote::clearForgetsEverything()
{
    FrameVote vote;
    for (int i = 0; i < 3; ++i)
        vote.add(frame(QStringLiteral("A7")));
    QVERIFY(vote.steady());
    // Empty frames would leave the steady reading in place, as a row above shows, so clear has to
    // drop both the reading and its list itself.
    vote.clear();
    QVERIFY(!vote.steady());
    QVERIFY(vote.steadyList().empty());
    // The two frames before the clear do not help the next code win.
    vote.add(frame(QStringLiteral("B3")));
    QVERIFY(!vote.add(frame(QStringLiteral("B3"))));
    QVERIFY(vote.add(frame(QStringLiteral("B3"))));
}

QTEST_APPLESS_MAIN(TestFrameVote)
#include "tst_frame_vote.moc"
