// The photo window's live view, driven through a recording played into the same frame path as a camera:
// the steady reading appears and changes at the cut without another part's code between; Space freezes
// the frame as a photo and returns to live; closing stops the picture and the reading at once; with no
// camera on the machine the camera choice says so.
#include "MarkingImages.h"
#include "MarkingVideos.h"
#include "lookup/SmartSearch.h"
#include "photo/LiveReader.h"
#include "photo/LiveSource.h"
#include "photo/LiveView.h"
#include "photo/PhotoView.h"
#include "photo/PhotoWindow.h"
#include "photo/ReadingService.h"

#include <QComboBox>
#include <QListWidget>
#include <QMediaDevices>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestLiveGui : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void noCameraSaysSo();
    void followsTheVideoAndFreezes();
    void closingStopsAtOnce();

private:
    QTemporaryDir dir_;
    QString video_;
    QString firstCode_, secondCode_; // folded
};

void TestLiveGui::initTestCase()
{
    // As the program does at its start, before anything of Qt Multimedia loads.
    chooseMediaBackend();
    QStandardPaths::setTestModeEnabled(true);
    markings::VideoPlan plan;
    // Two parts whose codes the reader reads right as its best reading, frame after frame.
    const markings::Marking first = markings::generate(7, markings::Difficulty::Clean);
    const markings::Marking second = markings::generate(20, markings::Difficulty::Clean);
    plan.first = first.image;
    plan.second = second.image;
    firstCode_ = smartFoldLookalikes(first.code);
    secondCode_ = smartFoldLookalikes(second.code);
    video_ = dir_.filePath(QStringLiteral("parts.mp4"));
    QString error;
    QVERIFY2(markings::writeVideo(plan, video_, &error), qPrintable(error));
}

void TestLiveGui::noCameraSaysSo()
{
    if (!QMediaDevices::videoInputs().isEmpty())
        QSKIP("this machine has a camera");
    PhotoWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QComboBox *choice = window.findChild<QComboBox *>(QStringLiteral("cameraChoice"));
    QVERIFY(choice);
    QVERIFY(choice->isVisible());
    QVERIFY(!choice->isEnabled());
    QCOMPARE(choice->currentText(), QCoreApplication::translate("LiveView", "没有摄像头"));
    QVERIFY(!choice->toolTip().isEmpty());
    QVERIFY(choice->geometry().intersects(window.rect()));
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("liveButton"))->isEnabled());
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("freezeButton"))->isEnabled());
}

void TestLiveGui::followsTheVideoAndFreezes()
{
    PhotoWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList steady; // folded, in order
    connect(window.live->reader, &LiveReader::steadyChanged, this,
            [&] { steady << smartFoldLookalikes(window.live->reader->vote().steady()->text); });
    window.live->startVideo(video_);
    QTRY_VERIFY_WITH_TIMEOUT(steady.contains(secondCode_) || !window.live->source->running(), 60000);
    QVERIFY2(steady.value(0) == firstCode_, qPrintable(steady.join(' ')));
    QVERIFY2(steady.contains(secondCode_), qPrintable(steady.join(' ')));
    QCOMPARE(steady.size(), 2);
    // The list shows the steady reading, and the picture is the video's frame.
    QCOMPARE(smartFoldLookalikes(window.readingList->item(0)->data(Qt::UserRole).toString()), secondCode_);
    QCOMPARE(window.view->image().size(), markings::VideoPlan().size);
    QVERIFY(!window.view->grab().toImage().isNull());

    QTest::keyClick(&window, Qt::Key_Space);
    QVERIFY(!window.live->isLive());
    QVERIFY(window.turnLeftButton->isEnabled());
    QTest::keyClick(&window, Qt::Key_Space);
    QVERIFY(window.live->isLive());
    QVERIFY(!window.turnLeftButton->isEnabled());
}

void TestLiveGui::closingStopsAtOnce()
{
    PhotoWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.live->startVideo(video_);
    QTRY_VERIFY_WITH_TIMEOUT(window.service->busy(), 30000);
    window.close();
    // Nothing more is shown or read: the source stopped, and the reading under way comes back cancelled.
    QVERIFY(!window.live->source->running());
    QVERIFY(!window.live->isLive());
    QTRY_VERIFY(!window.service->busy());
    QVERIFY(window.live->reader->idle());
    QCOMPARE(window.readingList->count(), 0);
}

QTEST_MAIN(TestLiveGui)
#include "tst_live_gui.moc"
