// The one way a label acts as a link (maker link, tip link, banner): a left click on it, nothing else.
#include "platform/LeftClick.h"

#include <QLabel>
#include <QTest>

class TestLeftClick : public QObject
{
    Q_OBJECT
private slots:
    void onlyALeftClickOnTheLabelActs_data();
    void onlyALeftClickOnTheLabelActs();
    void otherFiltersStillSeeTheEvents();
};

namespace {
// Inside both labels used below, 200 x 20 and 50 x 20; the other point lies beyond the right edge
// of either.
const QPoint kInside(10, 5);
const QPoint kOutside(400, 5);
} // namespace

void TestLeftClick::onlyALeftClickOnTheLabelActs_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    // A null QPoint is the same as (0, 0), so a press at the very corner of the label cannot be
    // written in this table.
    QTest::addColumn<QPoint>("pressAt"); // null: no press at all
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("actions");

    QTest::newRow("left click on the label") << Qt::LeftButton << kInside << kInside << 1;
    // Press and release need not meet at one point; it is enough that both lie within the label.
    QTest::newRow("left press and release at other points of the label")
        << Qt::LeftButton << QPoint(1, 1) << QPoint(60, 12) << 1;
    QTest::newRow("right click") << Qt::RightButton << kInside << kInside << 0;
    QTest::newRow("middle click") << Qt::MiddleButton << kInside << kInside << 0;
    QTest::newRow("press dragged off the label") << Qt::LeftButton << kInside << kOutside << 0;
    // The point is above the label with x still in range, so a test of the horizontal position
    // alone would wrongly act.
    QTest::newRow("release above the label") << Qt::LeftButton << kInside << QPoint(10, -3) << 0;
    QTest::newRow("release without a press") << Qt::LeftButton << QPoint() << kInside << 0;
}

void TestLeftClick::onlyALeftClickOnTheLabelActs()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, actions);
    QLabel label(QStringLiteral("https://example.org/"));
    // The fixed size decides which of the table's points lie inside the label, so the two have to
    // be changed together.
    label.resize(200, 20);
    label.show();
    int count = 0;
    connectLeftClick(&label, [&count] { ++count; });

    if (!pressAt.isNull())
        QTest::mousePress(&label, button, {}, pressAt);
    QTest::mouseRelease(&label, button, {}, releaseAt);
    QCOMPARE(count, actions);

    // Whatever came before, the next left click acts once, and a lone release after it does not.
    QTest::mouseClick(&label, Qt::LeftButton, {}, kInside);
    // If the note of the earlier press were not cleared by the click, this lone release would act
    // as well and the count would be actions + 2.
    QTest::mouseRelease(&label, Qt::LeftButton, {}, kInside);
    QCOMPARE(count, actions + 1);
}

void TestLeftClick::otherFiltersStillSeeTheEvents()
{
    class Counter : public QObject
    {
    public:
        int releases = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The comparison adds 1 for a release and 0 for any other event.
            releases += event->type() == QEvent::MouseButtonRelease;
            // Returning false lets the event go on to the label and to other filters.
            return false;
        }
    } counter;
    QLabel label(QStringLiteral("x"));
    label.resize(50, 20);
    label.show();
    // Qt calls the filter installed last first. A filter added by connectLeftClick therefore runs
    // before this one, and if it returned true for a click the counter would miss the release.
    label.installEventFilter(&counter);
    int actions = 0;
    connectLeftClick(&label, [&actions] { ++actions; });
    QTest::mouseClick(&label, Qt::LeftButton, {}, kInside);
    QTest::mouseClick(&label, Qt::RightButton, {}, kInside);
    QCOMPARE(actions, 1);
    // Both releases must arrive, the left one that triggered the action and the right one that did
    // not.
    QCOMPARE(counter.releases, 2);
}

QTEST_MAIN(TestLeftClick)
#include "tst_leftclick.moc"
