// quorvel-db ocr --video through the real binary, on videos made here: two drawn parts, the first coming
// into focus, both panning with noise, a cut between them. The steady reading appears, changes at the cut
// and never names anything else; a video with no marking prints nothing; a missing or unreadable video is
// one line on stderr.
#include "MarkingImages.h"
#include "MarkingVideos.h"
#include "ToolTestSupport.h"
#include "lookup/SmartSearch.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tooltest;

class TestQuorvelDbOcrVideo : public QObject
{
    Q_OBJECT
private slots:
    void followsTheSteadyReading_data();
    void followsTheSteadyReading();
    void printsNothingWithoutAMarking();
    void failsWithOneLine_data();
    void failsWithOneLine();

private:
    QTemporaryDir dir_;
};

void TestQuorvelDbOcrVideo::followsTheSteadyReading_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("H.264 in MP4, as a phone records") << "parts.mp4";
    QTest::newRow("MJPEG in AVI, as a USB microscope records") << "parts.avi";
}

void TestQuorvelDbOcrVideo::followsTheSteadyReading()
{
    QFETCH(QString, file);
    markings::VideoPlan plan;
    // Two parts whose codes the reader reads right as its best reading, frame after frame.
    const markings::Marking first = markings::generate(7, markings::Difficulty::Clean);
    const markings::Marking second = markings::generate(20, markings::Difficulty::Clean);
    QVERIFY(smartFoldLookalikes(first.code) != smartFoldLookalikes(second.code));
    plan.first = first.image;
    plan.second = second.image;
    const QString path = dir_.filePath(file);
    QString error;
    QVERIFY2(markings::writeVideo(plan, path, &error), qPrintable(error));

    const Run run = runTool({"ocr", "--video", path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Each line: seconds, text, confidence; the codes in the order the parts came, nothing else between.
    QStringList codes;
    double cutSeen = -1;
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 3);
        bool ok = false;
        const double seconds = fields[0].toDouble(&ok);
        QVERIFY2(ok && seconds >= 0 && seconds <= plan.firstSeconds + plan.secondSeconds, qPrintable(line));
        const int confidence = fields[2].toInt(&ok);
        QVERIFY2(ok && confidence >= 0 && confidence <= 100, qPrintable(line));
        const QString code = smartFoldLookalikes(fields[1]);
        if (code == smartFoldLookalikes(second.code))
            cutSeen = seconds;
        else
            QVERIFY2(code == smartFoldLookalikes(first.code) && cutSeen < 0, qPrintable(run.out));
        codes << code;
    }
    QVERIFY2(codes.contains(smartFoldLookalikes(first.code)),
             qPrintable(first.code + " not in:\n" + run.out));
    QVERIFY2(cutSeen >= plan.firstSeconds, qPrintable(second.code + " not after the cut in:\n" + run.out));
}

void TestQuorvelDbOcrVideo::printsNothingWithoutAMarking()
{
    markings::VideoPlan plan;
    // Bare board: noise alone would cost the reader its whole search on every frame, for nothing more.
    QImage board(300, 200, QImage::Format_RGB32);
    board.fill(plan.board);
    plan.first = plan.second = board;
    plan.firstSeconds = plan.secondSeconds = 1.5;
    plan.noise = 0;
    const QString path = dir_.filePath(QStringLiteral("empty.mp4"));
    QString error;
    QVERIFY2(markings::writeVideo(plan, path, &error), qPrintable(error));
    const Run run = runTool({"ocr", "--video", path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, QByteArray());
}

void TestQuorvelDbOcrVideo::failsWithOneLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // after "ocr"; TEXT is a text file named like a video
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing video") << QStringList{"--video", "NOWHERE.mp4"} << "no such file";
    QTest::newRow("not a video") << QStringList{"--video", "TEXT"} << "not a readable video";
    QTest::newRow("a photo beside the video") << QStringList{"photo.png", "--video", "TEXT"} << "usage";
    QTest::newRow("video without its file") << QStringList{"--video"} << "needs a value";
}

void TestQuorvelDbOcrVideo::failsWithOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const QString text = dir_.filePath(QStringLiteral("notes.mp4"));
    writeFile(text, "Marking: 1AM\n");
    arguments.replaceInStrings(QStringLiteral("TEXT"), text);

    const Run run = runTool(QStringList{"ocr"} + arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(reason), run.err.constData());
}

QTEST_MAIN(TestQuorvelDbOcrVideo)
#include "tst_quorveldb_ocr_video.moc"
