// The camera choice's rules: the resolution a camera opens at, and the group named when its device node
// cannot be read.
#include "photo/CameraRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestCameraRules : public QObject
{
    Q_OBJECT
private slots:
    void resolution_data();
    void resolution();
    void missingGroup_data();
    void missingGroup();
    void findsTheVideoNodes();
};

// A default QSize() means no remembered choice in the second column and no resolution to open at
// in the third.
void TestCameraRules::resolution_data()
{
    QTest::addColumn<QList<QSize>>("offered");
    QTest::addColumn<QSize>("remembered");
    QTest::addColumn<QSize>("chosen");

    const QList<QSize> microscope{QSize(640, 480), QSize(1600, 1200), QSize(1920, 1080), QSize(2592, 1944)};
    QTest::newRow("largest of at most 2 MP (1920x1080 is 2.07 MP)")
        << microscope << QSize() << QSize(1600, 1200);
    // The remembered size is not held to the 2 MP limit: 2592 x 1944 is about 5 MP and is still
    // chosen, because it is in the offered list.
    QTest::newRow("the remembered one while offered") << microscope << QSize(2592, 1944) << QSize(2592, 1944);
    QTest::newRow("a remembered one no longer offered falls back")
        << microscope << QSize(1280, 720) << QSize(1600, 1200);
    // 2000 x 1000 is exactly 2,000,000 pixels, so the limit includes its end value.
    QTest::newRow("exactly 2 MP is allowed")
        << QList<QSize>{QSize(2000, 1000), QSize(320, 240)} << QSize() << QSize(2000, 1000);
    // 2592 x 1944 is 5,038,848 pixels against 8,294,400 for 3840 x 2160. The smaller one stands
    // second, so simply taking the first entry would fail.
    QTest::newRow("every one larger: the smallest")
        << QList<QSize>{QSize(3840, 2160), QSize(2592, 1944)} << QSize() << QSize(2592, 1944);
    QTest::newRow("none offered") << QList<QSize>{} << QSize(640, 480) << QSize();
}

void TestCameraRules::resolution()
{
    QFETCH(QList<QSize>, offered);
    QFETCH(QSize, remembered);
    QFETCH(QSize, chosen);
    QCOMPARE(chooseResolution(offered, remembered), chosen);
}

void TestCameraRules::missingGroup_data()
{
    QTest::addColumn<QList<VideoDeviceNode>>("nodes");
    QTest::addColumn<QString>("group");

    QTest::newRow("no node") << QList<VideoDeviceNode>{} << QString();
    QTest::newRow("every node readable")
        << QList<VideoDeviceNode>{{"/dev/video0", true, "video"}, {"/dev/video1", true, "video"}}
        << QString();
    // The readable node comes first and has another group, so taking the group of the first node
    // would give "video" and fail.
    QTest::newRow("the unreadable node's group")
        << QList<VideoDeviceNode>{{"/dev/video0", true, "video"}, {"/dev/video2", false, "camera"}}
        << QStringLiteral("camera");
}

void TestCameraRules::missingGroup()
{
    QFETCH(QList<VideoDeviceNode>, nodes);
    QFETCH(QString, group);
    QCOMPARE(missingVideoGroup(nodes), group);
}

void TestCameraRules::findsTheVideoNodes()
{
    QTemporaryDir dev;
    // Plain files stand in for device nodes, so the test needs no camera. "vhci" starts with the
    // same letter as the wanted names and must still be left out.
    for (const char *name : {"video0", "video1", "vhci", "null"}) {
        QFile node(dev.filePath(QString::fromLatin1(name)));
        QVERIFY(node.open(QIODevice::WriteOnly));
    }
    const QList<VideoDeviceNode> nodes = videoDeviceNodes(dev.path());
    // A failed QCOMPARE returns at once, so the indexing below is reached only when both entries
    // exist.
    QCOMPARE(nodes.size(), 2);
    QCOMPARE(nodes[0].path, dev.filePath("video0"));
    QCOMPARE(nodes[1].path, dev.filePath("video1"));
    QVERIFY(nodes[0].readable);
    QVERIFY(!nodes[0].group.isEmpty());
}

QTEST_APPLESS_MAIN(TestCameraRules)
#include "tst_camera_rules.moc"
