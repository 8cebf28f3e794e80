/*
 * Drives the notice window Ttipf over a ProgramState and checks its look, the order of its notices
 * and which address a click opens. A test fills the notices, builds the window, writes the opening
 * notice and then steps with showNextNotice instead of waiting for the timer. The window works on
 * the test's own state and moves its nextNotice on. The handler set in init collects addresses in
 * opened, so a click can be checked without starting a browser.
 */
#include "notices/Tip.h"

#include "common/ProgramState.h"
#include "common/Settings.h"
#include "platform/OpenAddress.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

// Text and link carry the same number, which lets shownNotice tell a matching pair from a mixed
// one.
void fillNotices(ProgramState &state)
{
    for (size_t n = 0; n < 5; ++n)
        state.notices[n] = {QStringLiteral("notice %1").arg(n), QStringLiteral("http://n%1.example/").arg(n)};
}

// The notice a window shows, by its text: "notice 3" -> 3; -1 for an empty memo.
int shownNotice(const Ttipf &tip)
{
    const QString text = tip.noticeText->toPlainText();
    if (text.isEmpty())
        return -1;
    // "notice " is seven characters long, so the number starts at index 7. A link with another
    // number gives -2.
    const int n = text.mid(7).toInt();
    // The link always belongs to the notice in the memo.
    if (tip.noticeAddress->text() != QStringLiteral("http://n%1.example/").arg(n))
        return -2;
    return n;
}

} // namespace

class TestTip : public QObject
{
    Q_OBJECT

    QList<QUrl> opened;
    // Declared outside the tests, so init and cleanup both reset it; the windows change nextNotice
    // in it.
    ProgramState state;

private slots:
    void init()
    {
        state = {};
        opened.clear();
        setOpenHandler([this](const QUrl &url) { opened << url; });
    }
    void cleanup()
    {
        // The handler captures this object, so it is taken back after each test.
        setOpenHandler({});
        state = {};
    }

    void controlsAsDesigned()
    {
        // Has to be set before the window is built, because the link label takes its first text
        // from it.
        appSettings().makerHomePage = QStringLiteral("http://maker.example/");
        Ttipf tip(state);
        QCOMPARE(tip.objectName(), QStringLiteral("tipf"));
        // Constructing the window leaves the global tipf pointing at it.
        QCOMPARE(tipf, &tip);
        QCOMPARE(tip.windowTitle(), QStringLiteral("提示窗口"));
        QCOMPARE(tip.size(), QSize(432, 233));
        // Equal smallest and largest sizes keep the window from being resized.
        QCOMPARE(tip.minimumSize(), tip.maximumSize());
        QVERIFY(!(tip.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(tip.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(tip.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!tip.windowIcon().isNull());
        QVERIFY(!tip.isVisible());

        // Object names with x, y, width and height inside the parent; findChild looks the widgets
        // up by these names.
        const struct
        {
            const char *name;
            QRect bounds;
        } controls[] = {{"img1", {2, 4, 139, 225}},
                        {"mmo1", {144, 4, 283, 153}},
                        {"lbl1", {149, 170, 275, 14}},
                        {"btn1", {246, 195, 81, 27}}};
        for (const auto &c : controls) {
            auto *w = tip.findChild<QWidget *>(c.name);
            QVERIFY2(w, c.name);
            QCOMPARE(w->geometry(), c.bounds);
        }
        QCOMPARE(tip.findChild<QLabel *>("img1"), tip.artwork);
        QCOMPARE(tip.artwork->pixmap().size(), QSize(139, 225));
        // Artwork, not a blank: several colours, mostly blue.
        const QImage art = tip.artwork->pixmap().toImage();
        const QColor middle = art.pixelColor(5, 200);
        QVERIFY(middle.blue() > middle.red() && middle.blue() > middle.green());

        QCOMPARE(tip.noticeText->palette().color(QPalette::Base), QColor(255, 255, 0));
        QCOMPARE(tip.noticeText->palette().color(QPalette::Text), QColor(0, 0, 0));
        QCOMPARE(tip.noticeText->font().families().value(0), QStringLiteral("微软雅黑"));
        QCOMPARE(tip.noticeText->font().pixelSize(), 16);
        QVERIFY(tip.noticeText->isReadOnly());
        QCOMPARE(tip.noticeText->frameShape(), QFrame::NoFrame);
        QCOMPARE(tip.noticeText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(tip.noticeText->lineWrapMode(), QPlainTextEdit::WidgetWidth);

        QCOMPARE(tip.noticeAddress->text(), QStringLiteral("http://maker.example/")); // until the first fill
        QCOMPARE(tip.noticeAddress->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(tip.noticeAddress->font().families().value(0), QStringLiteral("Tahoma"));
        QCOMPARE(tip.noticeAddress->font().pixelSize(), 12);
        QVERIFY(tip.noticeAddress->font().bold());
        QVERIFY(tip.noticeAddress->alignment() & Qt::AlignHCenter);
        QCOMPARE(tip.noticeAddress->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(tip.noticeAddress->textFormat(), Qt::PlainText);

        QCOMPARE(tip.closeButton->text(), QStringLiteral("关闭"));
        QCOMPARE(tip.findChild<QTimer *>("tmr1"), tip.rotationTimer);
        QCOMPARE(tip.rotationTimer->interval(), 2000);
        QVERIFY(tip.rotationTimer->isActive());
        // With 2 here the first tick shows notice 1, so the counter runs one ahead of the index.
        // rotationOrder ends on notice 1 with the counter at 3.
        QCOMPARE(state.nextNotice, 2);
        // The settings are shared by the whole program, so the address set above must not reach
        // later tests.
        appSettings() = Settings::defaults();
    }

    // The window opens on notice 3, then the ticks go 1, 2, 3, 4, 0 and round again. Eleven ticks
    // are two full rounds and one more, which ends on notice 1.
    void rotationOrder()
    {
        fillNotices(state);
        Ttipf tip(state);
        tip.writeOpeningNotices();
        QList<int> seen{shownNotice(tip)};
        for (int tick = 0; tick < 11; ++tick) {
            // No event loop runs here, so the window's own timer cannot add a tick in between.
            tip.showNextNotice();
            seen << shownNotice(tip);
        }
        // The outer parentheses keep the commas of the list from splitting the macro's arguments.
        QCOMPARE(seen, (QList<int>{3, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1}));
        QCOMPARE(state.nextNotice, 3);
    }

    // An empty notice 3 is not replaced by another at opening: memo and link both stay empty, and
    // the first tick goes on to notice 1.
    void emptyNoticeThreeOpensEmpty()
    {
        fillNotices(state);
        state.notices[3] = {};
        Ttipf tip(state);
        tip.writeOpeningNotices();
        QCOMPARE(tip.noticeText->toPlainText(), QString());
        QCOMPARE(tip.noticeAddress->text(), QString());
        tip.showNextNotice();
        QCOMPARE(shownNotice(tip), 1);
    }

    void noNoticesAtAllRotateEmpty()
    {
        Ttipf tip(state);
        tip.writeOpeningNotices();
        // Each pass checks before it steps, so the opening and the five ticks of a full round are
        // all compared.
        for (int tick = 0; tick < 6; ++tick) {
            QCOMPARE(tip.noticeText->toPlainText(), QString());
            QCOMPARE(tip.noticeAddress->text(), QString());
            tip.showNextNotice();
        }
        QTest::mouseClick(tip.noticeAddress, Qt::LeftButton);
        QVERIFY(opened.isEmpty());
    }

    // An empty second column means that nothing may be opened. The label still shows the link as
    // written in each row; only what a click does differs.
    void linkClickOpensWhatIsShown_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        QTest::newRow("web address") << "http://n3.example/"
                                     << "http://n3.example/";
        QTest::newRow("www address taken as http") << "www.n3.example"
                                                   << "http://www.n3.example";
        QTest::newRow("local file never opened") << "file:///etc/passwd"
                                                 << "";
        QTest::newRow("command never opened") << "/usr/bin/xterm"
                                              << "";
        QTest::newRow("markup shown as text, not opened") << "<a href='http://x.example/'>x</a>"
                                                          << "";
    }
    void linkClickOpensWhatIsShown()
    {
        QFETCH(QString, link);
        // QFETCH names its variable after the column, which hides the member of the same name;
        // hence this->opened below.
        QFETCH(QString, opened);
        // Notice 3 is the one writeOpeningNotices shows, so the link under test goes there.
        state.notices[3] = {QStringLiteral("notice 3"), link};
        Ttipf tip(state);
        tip.writeOpeningNotices();
        QCOMPARE(tip.noticeAddress->text(), link);
        QTest::mouseClick(tip.noticeAddress, Qt::LeftButton);
        QCOMPARE(this->opened.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(this->opened[0], QUrl(opened));
    }

    // An address wider than the label is drawn smaller, whole, rather than cut at both ends; one too long
    // for the smallest type gives way in its middle, whole in its tool tip. A click opens it whole.
    void longAddressShownWhole_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("whole");
        QTest::newRow("short address at its designed size") << "http://n3.example/" << true;
        QTest::newRow("the sample's longest notice link")
            << "https://www.example.com/quorvel/tips/same-code.html" << true;
        // This makes 229 characters for a label 275 pixels wide, little more than one pixel each.
        QTest::newRow("address longer than any type fits")
            << "https://www.example.com/" + QString(200, QLatin1Char('x')) + ".html" << false;
    }
    void longAddressShownWhole()
    {
        QFETCH(QString, link);
        QFETCH(bool, whole);
        state.notices[3] = {QStringLiteral("notice 3"), link};
        Ttipf tip(state);
        tip.writeOpeningNotices();
        tip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tip));
        const QLabel *label = tip.noticeAddress;
        // Measures what the label really draws, shortened or not, in the font it ended up with.
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
        // The designed 12 pixels may shrink to 8; past that the text itself is shortened.
        QVERIFY(label->font().pixelSize() >= 8);
        QCOMPARE(label->text() == link, whole);
        // The tool tip is filled only when the label cannot show the whole address.
        QCOMPARE(label->toolTip(), whole ? QString() : link);
        QTest::mouseClick(tip.noticeAddress, Qt::LeftButton);
        // The address opened is the full link even where the label shows a shortened one.
        QCOMPARE(opened, QList<QUrl>{QUrl(link)});
    }

    // The window opens on notice 3 and one tick moves it to 1, so the click must follow the label
    // and not the opening notice.
    void linkOpenedIsTheOneAfterTheLatestTick()
    {
        fillNotices(state);
        Ttipf tip(state);
        tip.writeOpeningNotices();
        tip.showNextNotice();
        QTest::mouseClick(tip.noticeAddress, Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl("http://n1.example/")});
    }

    void linkOpensOnALeftClickOnTheLabelOnly()
    {
        fillNotices(state);
        Ttipf tip(state);
        tip.writeOpeningNotices();
        QTest::mouseClick(tip.noticeAddress, Qt::RightButton);
        QTest::mouseClick(tip.noticeAddress, Qt::MiddleButton);
        QTest::mousePress(tip.noticeAddress, Qt::LeftButton, {}, QPoint(5, 5));
        // The label is 14 pixels high, so a release at y 40 falls outside it and the press does
        // not count as a click.
        QTest::mouseRelease(tip.noticeAddress, Qt::LeftButton, {},
                            QPoint(5, 40)); // dragged off onto the memo
        QVERIFY(opened.isEmpty());
        QTest::mouseClick(tip.noticeAddress, Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl(tip.noticeAddress->text())});
    }

    void longNoticeWrapsAndScrollsVertically()
    {
        // 800 characters with no line break, so they fit the width only by wrapping.
        state.notices[3].text = QString(40, QChar(u'长')).repeated(20);
        Ttipf tip(state);
        tip.writeOpeningNotices();
        tip.show();
        // A maximum of 0 means there is nothing to scroll sideways.
        QCOMPARE(tip.noticeText->horizontalScrollBar()->maximum(), 0);
        QVERIFY(tip.noticeText->verticalScrollBar()->maximum() > 0);
    }

    void modalUntilClosedAndRotationGoesOn()
    {
        fillNotices(state);
        Ttipf tip(state);
        bool wasModal = false;
        // shownNotice never returns -9, so this value would show that the lambda did not run.
        int shownWhileOpen = -9;
        // Queued beforehand because fillAndShow blocks. The timer fires inside its event loop, and
        // the click on the close button lets the call return.
        QTimer::singleShot(0, &tip, [&] {
            wasModal = tip.isVisible() && tip.isModal();
            shownWhileOpen = shownNotice(tip);
            QTest::mouseClick(tip.closeButton, Qt::LeftButton);
        });
        tip.fillAndShow(); // returns only once closed
        QVERIFY(wasModal);
        QCOMPARE(shownWhileOpen, 3);
        QVERIFY(!tip.isVisible());
        // Closing only hides the window: the object lives on, its timer keeps running, and the
        // next tick carries on with notice 1.
        QVERIFY(tip.rotationTimer->isActive());
        tip.showNextNotice();
        QCOMPARE(shownNotice(tip), 1);
    }
};

QTEST_MAIN(TestTip)
#include "tst_tip.moc"
