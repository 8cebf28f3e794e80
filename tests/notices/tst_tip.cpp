#include "notices/Tip.h"

#include "common/Settings.h"
#include "common/Varall.h"
#include "platform/OpenAddress.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

void fillNotices()
{
    for (int n = 0; n < 5; ++n)
        varall::Notice_slots[n] = {QStringLiteral("notice %1").arg(n),
                                   QStringLiteral("http://n%1.example/").arg(n)};
}

// The notice a window shows, by its text: "notice 3" -> 3; -1 for an empty memo.
int shownNotice(const Ttipf &tip)
{
    const QString text = tip.mmo1->toPlainText();
    if (text.isEmpty())
        return -1;
    const int n = text.mid(7).toInt();
    // The link always belongs to the notice in the memo.
    if (tip.lbl1->text() != QStringLiteral("http://n%1.example/").arg(n))
        return -2;
    return n;
}

} // namespace

class TestTip : public QObject
{
    Q_OBJECT

    QList<QUrl> opened;

private slots:
    void init()
    {
        varall::reset();
        opened.clear();
        setOpenHandler([this](const QUrl &url) { opened << url; });
    }
    void cleanup()
    {
        setOpenHandler({});
        varall::reset();
    }

    void controlsAsDesigned()
    {
        appSettings().makerHomePage = QStringLiteral("http://maker.example/");
        Ttipf tip;
        QCOMPARE(tip.objectName(), QStringLiteral("tipf"));
        QCOMPARE(tipf, &tip);
        QCOMPARE(tip.windowTitle(), QStringLiteral("提示窗口"));
        QCOMPARE(tip.size(), QSize(432, 233));
        QCOMPARE(tip.minimumSize(), tip.maximumSize());
        QVERIFY(!(tip.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(tip.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(tip.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!tip.windowIcon().isNull());
        QVERIFY(!tip.isVisible());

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
        QCOMPARE(tip.findChild<QLabel *>("img1"), tip.img1);
        QCOMPARE(tip.img1->pixmap().size(), QSize(139, 225));
        // Artwork, not a blank: several colours, mostly blue.
        const QImage art = tip.img1->pixmap().toImage();
        const QColor middle = art.pixelColor(5, 200);
        QVERIFY(middle.blue() > middle.red() && middle.blue() > middle.green());

        QCOMPARE(tip.mmo1->palette().color(QPalette::Base), QColor(255, 255, 0));
        QCOMPARE(tip.mmo1->palette().color(QPalette::Text), QColor(0, 0, 0));
        QCOMPARE(tip.mmo1->font().families().value(0), QStringLiteral("微软雅黑"));
        QCOMPARE(tip.mmo1->font().pixelSize(), 16);
        QVERIFY(tip.mmo1->isReadOnly());
        QCOMPARE(tip.mmo1->frameShape(), QFrame::NoFrame);
        QCOMPARE(tip.mmo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(tip.mmo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);

        QCOMPARE(tip.lbl1->text(), QStringLiteral("http://maker.example/")); // until the first fill
        QCOMPARE(tip.lbl1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(tip.lbl1->font().families().value(0), QStringLiteral("Tahoma"));
        QCOMPARE(tip.lbl1->font().pixelSize(), 12);
        QVERIFY(tip.lbl1->font().bold());
        QVERIFY(tip.lbl1->alignment() & Qt::AlignHCenter);
        QCOMPARE(tip.lbl1->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(tip.lbl1->textFormat(), Qt::PlainText);

        QCOMPARE(tip.btn1->text(), QStringLiteral("关闭"));
        QCOMPARE(tip.findChild<QTimer *>("tmr1"), tip.tmr1);
        QCOMPARE(tip.tmr1->interval(), 2000);
        QVERIFY(tip.tmr1->isActive());
        QCOMPARE(varall::Tip_index, 2);
        appSettings() = Settings::defaults();
    }

    void rotationOrder()
    {
        fillNotices();
        Ttipf tip;
        tip.writeOpeningNotices();
        QList<int> seen{shownNotice(tip)};
        for (int tick = 0; tick < 11; ++tick) {
            tip.tmr1Timer();
            seen << shownNotice(tip);
        }
        QCOMPARE(seen, (QList<int>{3, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1}));
        QCOMPARE(varall::Tip_index, 3);
    }

    void emptyNoticeThreeOpensEmpty()
    {
        fillNotices();
        varall::Notice_slots[3] = {};
        Ttipf tip;
        tip.writeOpeningNotices();
        QCOMPARE(tip.mmo1->toPlainText(), QString());
        QCOMPARE(tip.lbl1->text(), QString());
        tip.tmr1Timer();
        QCOMPARE(shownNotice(tip), 1);
    }

    void noNoticesAtAllRotateEmpty()
    {
        Ttipf tip;
        tip.writeOpeningNotices();
        for (int tick = 0; tick < 6; ++tick) {
            QCOMPARE(tip.mmo1->toPlainText(), QString());
            QCOMPARE(tip.lbl1->text(), QString());
            tip.tmr1Timer();
        }
        QTest::mouseClick(tip.lbl1, Qt::LeftButton);
        QVERIFY(opened.isEmpty());
    }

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
        QFETCH(QString, opened);
        varall::Notice_slots[3] = {QStringLiteral("notice 3"), link};
        Ttipf tip;
        tip.writeOpeningNotices();
        QCOMPARE(tip.lbl1->text(), link);
        QTest::mouseClick(tip.lbl1, Qt::LeftButton);
        QCOMPARE(this->opened.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(this->opened[0], QUrl(opened));
    }

    void linkOpenedIsTheOneAfterTheLatestTick()
    {
        fillNotices();
        Ttipf tip;
        tip.writeOpeningNotices();
        tip.tmr1Timer();
        QTest::mouseClick(tip.lbl1, Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl("http://n1.example/")});
    }

    void linkOpensOnALeftClickOnTheLabelOnly()
    {
        fillNotices();
        Ttipf tip;
        tip.writeOpeningNotices();
        QTest::mouseClick(tip.lbl1, Qt::RightButton);
        QTest::mouseClick(tip.lbl1, Qt::MiddleButton);
        QTest::mousePress(tip.lbl1, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(tip.lbl1, Qt::LeftButton, {}, QPoint(5, 40)); // dragged off onto the memo
        QVERIFY(opened.isEmpty());
        QTest::mouseClick(tip.lbl1, Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl(tip.lbl1->text())});
    }

    void longNoticeWrapsAndScrollsVertically()
    {
        varall::Notice_slots[3].text = QString(40, QChar(u'长')).repeated(20);
        Ttipf tip;
        tip.writeOpeningNotices();
        tip.show();
        QCOMPARE(tip.mmo1->horizontalScrollBar()->maximum(), 0);
        QVERIFY(tip.mmo1->verticalScrollBar()->maximum() > 0);
    }

    void modalUntilClosedAndRotationGoesOn()
    {
        fillNotices();
        Ttipf tip;
        bool wasModal = false;
        int shownWhileOpen = -9;
        QTimer::singleShot(0, &tip, [&] {
            wasModal = tip.isVisible() && tip.isModal();
            shownWhileOpen = shownNotice(tip);
            QTest::mouseClick(tip.btn1, Qt::LeftButton);
        });
        tip.fillAndShow(); // returns only once closed
        QVERIFY(wasModal);
        QCOMPARE(shownWhileOpen, 3);
        QVERIFY(!tip.isVisible());
        QVERIFY(tip.tmr1->isActive());
        tip.tmr1Timer();
        QCOMPARE(shownNotice(tip), 1);
    }
};

QTEST_MAIN(TestTip)
#include "tst_tip.moc"
