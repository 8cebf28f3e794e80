// The detail panel: every value control, the manufacturer lookup with its logo and web address, the row
// counter, the query-error message and the link.
#include "AppFixture.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetModel.h"
#include "package/PackageWindow.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QHelpEvent>

#include <QBuffer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace {

// Cells run code, type, function, description, case, maker, pin-out, then two more. Its maker NXP
// has both a picture and an address in init(), so showing this row first gives the panel something
// that a later row or search must clear.
const Row kReference = {"1AM", "MMBT3904", "NPN三极管", "NPN, 40V", "SOT-23", "NXP", "3A", "-", "-"};

// Builds a row with the fixed code X1, which refreshShowsTheClickedRow() expects in partCode. A
// cell may be std::nullopt, which stands for NULL and differs from an empty string. Description
// comes before the case here, while the expected texts list the case first.
Row component(const Cell &type, const Cell &function, const Cell &description, const Cell &caseName,
              const Cell &maker, const Cell &pinout)
{
    return {"X1", type, function, description, caseName, maker, pinout, "-", "-"};
}

// Pixels of the pure green that only the test's own picture holds.
int greenPixels(QWidget &widget)
{
    // grab() renders the widget with its children, so the count reflects what is drawn and not
    // what the properties say.
    const QImage shot = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The limits leave room for slight blending: pure green (0, 255, 0) counts, while
            // white (255, 255, 255) fails on its red and blue.
            if (c.green() > 200 && c.red() < 80 && c.blue() < 80)
                ++count;
        }
    return count;
}

// Dark pixels in `area`, as the name written on a test logo leaves them; the panel and memos are light.
int darkPixels(QWidget &widget, const QRect &area)
{
    // `area` is in the widget's own coordinates. Lightness runs from 0 for black to 255 for white,
    // so the limit of 100 takes dark strokes and skips light backgrounds.
    const QImage shot = widget.grab(area).toImage();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y).lightness() < 100)
                ++count;
    return count;
}

// Counts the times a file is opened, as the kernel reports them (Linux only; elsewhere it reports none).
class OpenWatch
{
public:
    // Counting starts here: opens made before construction, such as those that write the file, are
    // not seen.
    explicit OpenWatch(const QString &path)
    {
#ifdef __linux__
        // IN_NONBLOCK is what ends the loop in opens(): once the queue is empty, read() returns -1
        // at once instead of waiting for another event.
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN);
#else
        Q_UNUSED(path);
#endif
    }
    ~OpenWatch()
    {
#ifdef __linux__
        if (fd_ >= 0)
            close(fd_);
#endif
    }
    // Reading takes the events off the queue, so a second call reports just the opens since the
    // first one.
    int opens()
    {
        int count = 0;
#ifdef __linux__
        alignas(inotify_event) char buffer[4096];
        // A watch on a single file delivers events without a name, so each has the bare size of
        // inotify_event. With 16 bytes per event, a read of 48 bytes means 3 opens. If the
        // descriptor is -1, read() fails and the count stays 0.
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
            count += int(n / sizeof(inotify_event));
#endif
        return count;
    }

private:
    // Stays -1 if inotify cannot be set up, and the destructor then has nothing to close.
    int fd_ = -1;
};

} // namespace

// Qt Test calls init() and cleanup() around every data row, so each row gets its own data files
// and message list. The _data slots run before init(), so they must not use fx.
class TestDetails : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void refreshShowsTheClickedRow_data();
    void refreshShowsTheClickedRow();
    void counterCountsTheWholeResult();
    void refreshFollowsRowMovesAndClicks();
    void failingMakerLookupShowsTheQueryError();
    void linkOpensOnlyTheTrimmedWebAddress_data();
    void linkOpensOnlyTheTrimmedWebAddress();
    void hintOnlyWhileTheLinkIsActive();
    void linkOpensOnALeftClickOnly_data();
    void linkOpensOnALeftClickOnly();
    void searchWithoutHitsLeavesNoLink();
    void searchWithoutHitsLeavesNoLogo();
    void failedMakerLookupLeavesADeadLink();
    void valuesShowAsPlainText();

private:
    // Call it after writeComponents(), as every caller here does. The caller owns the window, and
    // as a local it is destroyed at the end of the test, before cleanup() drops the fixture.
    std::unique_ptr<Tmainf> listAllAndSelect(int row);
    // Lives for one test run. Besides writing the data files it records the message boxes (boxes)
    // and the addresses opened (opened), which the tests compare.
    std::unique_ptr<App_fixture> fx;
};

void TestDetails::init()
{
    // Each maker row is name, text and address. The odd values are deliberate inputs: blanks
    // around the NXP address for the trimming checks, an address of blanks for ON, and a blank
    // text with a file address for BAD.
    fx = std::make_unique<App_fixture>();
    fx->writeMakers({
        {"NXP", "恩智浦半导体", " https://www.nxp.example/ "},
        {"ROHM,Rohm Semiconductor", "罗姆", "https://rohm.example/"},
        {"ON", "安森美", "   "},
        {"Diodes", "达尔科技", "https://diodes.example/"},
        {"BAD", "   ", "file:///etc/passwd"},
        {"PNG", "便携", "https://png.example/"},
    });
    fx->writePins({{"A", "B", "E", "C", "", "", "", "", ""}});
    // Every picture has its own size, so the size of the logo shown tells which file was loaded.
    fx->writePicture(QStringLiteral("mnf/"), QStringLiteral("NXP"), QSize(120, 40));
    // The file carries just the part of the maker name before the comma, while the maker table
    // holds the full "ROHM,Rohm Semiconductor". Logo and table row are thus found by different
    // keys.
    fx->writePicture(QStringLiteral("mnf/"), QStringLiteral("ROHM"), QSize(100, 30));
    // The leading blank belongs to the file name: the logo is looked up with the maker's blanks
    // kept, whereas the table row is stored as "ON" without them.
    fx->writePicture(QStringLiteral("mnf/"), QStringLiteral(" ON"), QSize(90, 20));
    fx->writeRaw(QStringLiteral("mnf/BAD.jpg"), "not a picture");
    // A real PNG under a JPEG name: only the JPEG decoder may read the logo folder.
    QImage png(70, 25, QImage::Format_RGB32);
    png.fill(Qt::blue);
    QByteArray pngBytes;
    QBuffer pngBuffer(&pngBytes);
    // A failed QVERIFY returns from init() at once, so activate() is not reached with a half-built
    // logo folder.
    QVERIFY(pngBuffer.open(QIODevice::WriteOnly) && png.save(&pngBuffer, "PNG"));
    fx->writeRaw(QStringLiteral("mnf/PNG.jpg"), pngBytes);
    fx->activate();
}

void TestDetails::cleanup()
{
    fx.reset();
}

// Goes through real clicks, so the tests cover the path from button and grid to the panel. The row
// counts from 0 in the listed order, which the tests expect to be the order written.
std::unique_ptr<Tmainf> TestDetails::listAllAndSelect(int row)
{
    auto w = std::make_unique<Tmainf>();
    w->show();
    QTest::mouseClick(w->allDataButton, Qt::LeftButton);
    const QModelIndex cell = w->resultModel->index(row, 0);
    // visualRect() is in viewport coordinates, so the click has to go to the viewport and not to
    // the grid, whose headers would shift the point.
    QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, w->grid->visualRect(cell).center());
    return w;
}

void TestDetails::refreshShowsTheClickedRow_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<QStringList>("texts"); // lbl5, lbl7, lbl9, mmo1, lbl11, mmo2, lbl13
    // The default QSize() is invalid, which refreshShowsTheClickedRow() uses as the sign that no
    // logo may be shown.
    QTest::addColumn<QSize>("logo");        // empty: none shown
    QTest::addColumn<bool>("linkActive");

    // The text shown in place of an empty or NULL value.
    const QString u = QStringLiteral("未知");
    // The logo comes from the ROHM picture (100 by 30), the text and address from the table row
    // under the full name.
    QTest::newRow("every value present")
        << component("MMBT3904", "NPN三极管", "NPN, 40V", "SOT-23", "ROHM,Rohm Semiconductor", "3A")
        << QStringList{"MMBT3904",
                       "NPN三极管",
                       "SOT-23",
                       "NPN, 40V",
                       "ROHM,Rohm Semiconductor",
                       "罗姆",
                       "https://rohm.example/"}
        << QSize(100, 30) << true;
    QTest::newRow("function shown without a pin-out")
        << component("T", "LDO稳压器", "d", "SOT-23", "NXP", "")
        << QStringList{"T", "LDO稳压器", "SOT-23", "d", "NXP", "恩智浦半导体", " https://www.nxp.example/ "}
        << QSize(120, 40) << true;
    QTest::newRow("empty function reads unknown even with a pin-out")
        << component("T", "", "d", "SOT-23", "NXP", "3A")
        << QStringList{"T", u, "SOT-23", "d", "NXP", "恩智浦半导体", " https://www.nxp.example/ "}
        << QSize(120, 40) << true;
    // Empty and NULL alternate over the four cells, so both kinds are seen to give the same
    // placeholder.
    QTest::newRow("empty and NULL values read unknown")
        << component("", std::nullopt, "", std::nullopt, "NXP", "")
        << QStringList{u, u, u, u, "NXP", "恩智浦半导体", " https://www.nxp.example/ "} << QSize(120, 40)
        << true;
    QTest::newRow("maker in other letter case finds logo and row")
        << component("T", "F", "d", "C", "nxp", "")
        << QStringList{"T", "F", "C", "d", "nxp", "恩智浦半导体", " https://www.nxp.example/ "}
        << QSize(120, 40) << true;
    // The address in the table is three blanks, which counts as no address: the placeholder is
    // shown and the link stays inactive.
    QTest::newRow("maker with blanks: shown with them, looked up without")
        << component("T", "F", "d", "C", " ON", "") << QStringList{"T", "F", "C", "d", " ON", "安森美", u}
        << QSize(90, 20) << false;
    QTest::newRow("four letters without comma: no logo, lookup goes on")
        << component("T", "F", "d", "C", "Diodes", "")
        << QStringList{"T", "F", "C", "d", "Diodes", "达尔科技", "https://diodes.example/"} << QSize()
        << true;
    // A text of blanks also reads as unknown. The file address is shown and the link counts as
    // active; that a click still opens nothing is checked in linkOpensOnlyTheTrimmedWebAddress().
    QTest::newRow("undecodable logo: no logo, lookup goes on")
        << component("T", "F", "d", "C", "BAD", "")
        << QStringList{"T", "F", "C", "d", "BAD", u, "file:///etc/passwd"} << QSize() << true;
    QTest::newRow("PNG logo named .jpg: no logo, lookup goes on")
        << component("T", "F", "d", "C", "PNG", "")
        << QStringList{"T", "F", "C", "d", "PNG", "便携", "https://png.example/"} << QSize() << true;
    QTest::newRow("no maker row") << component("T", "F", "d", "C", "TI", "")
                                  << QStringList{"T", "F", "C", "d", "TI", u, u} << QSize() << false;
    QTest::newRow("empty maker shows no maker at all")
        << component("T", "F", "d", "C", "", "") << QStringList{"T", "F", "C", "d", u, u, u} << QSize()
        << false;
    QTest::newRow("NULL maker as empty") << component("T", "F", "d", "C", std::nullopt, "")
                                         << QStringList{"T", "F", "C", "d", u, u, u} << QSize() << false;
}

void TestDetails::refreshShowsTheClickedRow()
{
    QFETCH(Row, row);
    QFETCH(QStringList, texts);
    QFETCH(QSize, logo);
    QFETCH(bool, linkActive);
    // The reference row (a maker with logo and link) is shown first: nothing of it may stay.
    fx->writeComponents({kReference, row});
    // Index 1 is the row under test, since kReference was written ahead of it.
    auto w = listAllAndSelect(1);

    // The conditional keeps boxes[0] from being read while the list is empty.
    QVERIFY2(fx->boxes.isEmpty(), fx->boxes.isEmpty() ? "" : qPrintable(fx->boxes[0].text));
    QCOMPARE(w->partCode->text(), QStringLiteral("X1"));
    const QStringList shown{w->partType->text(),           w->function->text(),  w->caseName->text(),
                            w->description->toPlainText(), w->makerName->text(), w->makerText->toPlainText(),
                            w->makerAddress->text()};
    QCOMPARE(shown, texts);
    const bool hasLogo = !w->makerLogo->pixmap().isNull();
    QCOMPARE(hasLogo, logo.isValid());
    if (hasLogo)
        QCOMPARE(w->makerLogo->size(), logo);
    // The maker text sits 5 pixels below the logo and moves up when there is none. With the
    // 30-pixel logo it starts 35 below the logo's top, without one just 5. The height must be
    // replaced by 0 there, because an invalid QSize has height -1.
    QCOMPARE(w->makerText->y(), w->makerLogo->y() + (hasLogo ? logo.height() : 0) + 5);
    QCOMPARE(w->state().makerLinkActive, linkActive);
    // The count covers the whole result, not the selected row. The caption is compared in Chinese,
    // so this test needs the Chinese interface.
    QCOMPARE(w->detailPanel->title(), QStringLiteral("元器件详细信息-当前 2 条数据"));
}

void TestDetails::counterCountsTheWholeResult()
{
    std::vector<Row> rows;
    // All rows share one code and differ in type, so the type shown identifies the row that was
    // clicked.
    for (int i = 0; i < 25; ++i)
        rows.push_back({"1AM", QStringLiteral("T%1").arg(i), "F", "d", "C", "NXP", "", "-", "-"});
    fx->writeComponents(rows);
    // First, middle and last row: the caption must say 25 wherever the current row stands.
    for (int selected : {0, 13, 24}) {
        auto w = listAllAndSelect(selected);
        QCOMPARE(w->partType->text(), QStringLiteral("T%1").arg(selected));
        QCOMPARE(w->detailPanel->title(), QStringLiteral("元器件详细信息-当前 25 条数据"));
    }
}

// Checks that grid, dataset and panel stay in step both ways: keys in the grid move the dataset,
// and a move of the dataset moves the grid.
void TestDetails::refreshFollowsRowMovesAndClicks()
{
    fx->writeComponents({kReference, component("SECOND", "F", "d", "C", "ROHM,Rohm Semiconductor", ""),
                         component("THIRD", "F", "d", "C", "", "")});
    auto w = listAllAndSelect(0);
    QCOMPARE(w->partType->text(), QStringLiteral("MMBT3904"));

    w->grid->setFocus();
    QTest::keyClick(w->grid, Qt::Key_Down);
    // RecNo() counts from 0, so one step down from the first row gives 1.
    QCOMPARE(w->components->RecNo(), 1);
    QCOMPARE(w->partType->text(), QStringLiteral("SECOND"));
    QCOMPARE(w->makerName->text(), QStringLiteral("ROHM,Rohm Semiconductor"));

    QTest::keyClick(w->grid, Qt::Key_Down);
    QCOMPARE(w->partType->text(), QStringLiteral("THIRD"));

    // A programmatic move (First) is followed as well, and the grid shows it.
    w->components->First();
    QCOMPARE(w->partType->text(), QStringLiteral("MMBT3904"));
    QCOMPARE(w->grid->currentIndex().row(), 0);
}

void TestDetails::failingMakerLookupShowsTheQueryError()
{
    fx->writeComponents({kReference});
    auto w = std::make_unique<Tmainf>();
    w->show();
    // No message may exist yet, so that the three counted below all come from the search.
    QVERIFY(fx->boxes.isEmpty());
    // The table disappears after the window is up but before the search, so it is the maker lookup
    // that fails and not the start.
    fx->remove(QStringLiteral("mnf.kzx"));

    w->searchText->setText(QStringLiteral("1AM"));
    QTest::mouseClick(w->searchButton, Qt::LeftButton);

    // A search with a hit refreshes three times: on opening, directly, and on the move to the first row.
    QCOMPARE(fx->boxes.size(), 3);
    for (const auto &box : fx->boxes) {
        QCOMPARE(box.kind, Dialogs::Kind::Message);
        QCOMPARE(box.caption, QStringLiteral("Brennik-Quorvel"));
        QVERIFY2(box.text.startsWith(QStringLiteral("发生查询错误！错误原因：")), qPrintable(box.text));
        // The message must name the file that failed, yet carry neither the password nor the
        // connection string, as the two checks at the end of this loop demand.
        QVERIFY2(box.text.contains(QStringLiteral("mnf.kzx")), qPrintable(box.text));
        QVERIFY(box.text.endsWith(QStringLiteral("\r\n请将该错误发送此邮箱: help@quorvel.example")));
        QVERIFY(!box.text.contains(App_fixture::password()));
        QVERIFY(!box.text.contains(QStringLiteral("Provider=")));
    }
    // What the refresh had set before the failure stays.
    QCOMPARE(w->partType->text(), QStringLiteral("MMBT3904"));
    // Maker name and logo are set before the maker table is queried, so they survive the failure.
    // Moving the lookup ahead of them would break these checks.
    QCOMPARE(w->makerName->text(), QStringLiteral("NXP"));
    QVERIFY(!w->makerLogo->pixmap().isNull());
}

void TestDetails::linkOpensOnlyTheTrimmedWebAddress_data()
{
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QList<QUrl>>("opened");
    QTest::newRow("active link opens the trimmed address")
        << "NXP" << QList<QUrl>{QUrl(QStringLiteral("https://www.nxp.example/"))};
    QTest::newRow("blank address: inactive, nothing") << " ON" << QList<QUrl>{};
    QTest::newRow("no maker row: nothing") << "TI" << QList<QUrl>{};
    // The link is active for BAD, as the refresh test shows, so it is the kind of address that
    // stops the opening and not an inactive link.
    QTest::newRow("file address is never opened") << "BAD" << QList<QUrl>{};
}

void TestDetails::linkOpensOnlyTheTrimmedWebAddress()
{
    QFETCH(QString, maker);
    fx->writeComponents({component("T", "F", "d", "C", maker, "")});
    auto w = listAllAndSelect(0);
    QTest::mouseClick(w->makerAddress, Qt::LeftButton);
    // QTEST compares with the data column of that name directly, without a QFETCH.
    QTEST(fx->opened, "opened");
    QVERIFY(fx->boxes.isEmpty());
}

void TestDetails::hintOnlyWhileTheLinkIsActive()
{
    fx->writeComponents({kReference, component("T", "F", "d", "C", "TI", "")});
    auto w = listAllAndSelect(0);
    QTest::mouseMove(w->makerAddress, QPoint(5, 5));
    // Moves go to a new point each time, since a pointer that stays where it is may produce no
    // move event.
    QTest::mouseMove(w->makerAddress, QPoint(8, 6));
    // The hint shows the trimmed address, although the label itself keeps the blanks around it.
    QCOMPARE(w->makerAddress->toolTip(),
             QStringLiteral("点击可打开元器件生产厂家网址\r\nhttps://www.nxp.example/"));

    const QModelIndex second = w->resultModel->index(1, 0);
    QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, w->grid->visualRect(second).center());
    QVERIFY(!w->state().makerLinkActive);
    QTest::mouseMove(w->makerAddress, QPoint(6, 6));
    // The hint set for the first row must be gone, not merely left unrefreshed, once the current
    // row has no address.
    QVERIFY(w->makerAddress->toolTip().isEmpty());
}

void TestDetails::linkOpensOnALeftClickOnly_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left click") << Qt::LeftButton << QPoint(5, 5) << true;
    QTest::newRow("right click") << Qt::RightButton << QPoint(5, 5) << false;
    QTest::newRow("middle click") << Qt::MiddleButton << QPoint(5, 5) << false;
    // The release at y = 300 is meant to fall well below the label, so press and release do not
    // make up a click on it.
    QTest::newRow("left press dragged off the label") << Qt::LeftButton << QPoint(5, 300) << false;
}

void TestDetails::linkOpensOnALeftClickOnly()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, opens);
    fx->writeComponents({kReference});
    auto w = listAllAndSelect(0);
    // Makes sure the link is live, so that a row expecting no opening fails or passes on the
    // button and release point alone.
    QVERIFY(w->state().makerLinkActive);
    QTest::mousePress(w->makerAddress, button, {}, QPoint(5, 5));
    QTest::mouseRelease(w->makerAddress, button, {}, releaseAt);
    QCOMPARE(fx->opened,
             opens ? QList<QUrl>{QUrl(QStringLiteral("https://www.nxp.example/"))} : QList<QUrl>{});
}

void TestDetails::searchWithoutHitsLeavesNoLink()
{
    fx->writeComponents({kReference});
    auto w = std::make_unique<Tmainf>();
    w->show();
    w->searchText->setText(QStringLiteral("1AM"));
    QTest::mouseClick(w->searchButton, Qt::LeftButton);
    QCOMPARE(w->makerAddress->text(), QStringLiteral(" https://www.nxp.example/ "));
    QTest::mouseMove(w->makerAddress, QPoint(5, 5));
    QTest::mouseMove(w->makerAddress, QPoint(8, 6));
    // Link and hint must first be there; otherwise the empty values after the second search would
    // prove nothing.
    QVERIFY(!w->makerAddress->toolTip().isEmpty());

    w->searchText->setText(QStringLiteral("NO-SUCH-CODE"));
    QTest::mouseClick(w->searchButton, Qt::LeftButton);
    // With no current row the label is empty, unlike a row without an address, which shows the
    // placeholder.
    QVERIFY(w->makerAddress->text().isEmpty());
    QVERIFY(!w->state().makerLinkActive);
    QVERIFY(w->makerAddress->toolTip().isEmpty());
    QTest::mouseClick(w->makerAddress, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(w->makerAddress, QPoint(6, 6));
    QVERIFY(fx->opened.isEmpty());
    QVERIFY(w->makerAddress->toolTip().isEmpty());
    QVERIFY(fx->boxes.isEmpty());
}

void TestDetails::searchWithoutHitsLeavesNoLogo()
{
    fx->writeComponents({kReference});
    auto w = std::make_unique<Tmainf>();
    w->show();
    // pos() is relative to the logo's parent while the rectangle is later used on detailPanel, so
    // the logo has to be a direct child of that panel. The size is that of the NXP picture from
    // init(); it is given here because nothing is loaded yet.
    const QRect logoArea(w->makerLogo->pos(), QSize(120, 40));
    w->searchText->setText(QStringLiteral("1AM"));
    QTest::mouseClick(w->searchButton, Qt::LeftButton);
    // Shows that the logo really draws dark pixels in this rectangle, which gives the count of 0
    // after the second search its meaning.
    QVERIFY(darkPixels(*w->detailPanel, logoArea) > 10);

    w->searchText->setText(QStringLiteral("NO-SUCH-CODE"));
    QTest::mouseClick(w->searchButton, Qt::LeftButton);
    QVERIFY(w->makerName->text().isEmpty());
    QVERIFY(w->makerLogo->pixmap().isNull());
    QCOMPARE(darkPixels(*w->detailPanel, logoArea), 0);
}

void TestDetails::failedMakerLookupLeavesADeadLink()
{
    fx->writeComponents({kReference});
    auto w = std::make_unique<Tmainf>();
    w->show();
    w->searchText->setText(QStringLiteral("1AM"));
    QTest::mouseClick(w->searchButton, Qt::LeftButton);
    QVERIFY(w->state().makerLinkActive);

    // The maker table goes away while the program runs; the next search reports its failing refreshes.
    fx->remove(QStringLiteral("mnf.kzx"));
    QTest::mouseClick(w->searchButton, Qt::LeftButton);
    const qsizetype reported = fx->boxes.size();
    // One message for each of the three refreshes that a search with a hit makes.
    QCOMPARE(reported, 3);

    // Hovering and clicking must not query the maker table again: each attempt would fail and add
    // a message, and the count would exceed 3.
    for (int step = 0; step < 5; ++step)
        QTest::mouseMove(w->makerAddress, QPoint(5 + step, 6));
    QTest::mouseClick(w->makerAddress, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(fx->boxes.size(), reported);
    QVERIFY(fx->opened.isEmpty());
    QVERIFY(w->makerAddress->toolTip().isEmpty());
}

void TestDetails::valuesShowAsPlainText()
{
    // A picture beside the data files: a value read as markup would load it and draw it green.
    QImage green(16, 16, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString picture = fx->dir() + QStringLiteral("shown.png");
    QVERIFY(green.save(picture, "PNG"));
    // Tags like these make Qt's automatic text format choose rich text, so a label left on that
    // setting would render them.
    const QString markup = QStringLiteral("<b>NPN</b><img src=\"%1\">").arg(picture);
    fx->writeComponents({{markup, markup, markup, markup, markup, markup, "", "-", "-"}});
    // The maker name is the markup as well, so the lookup finds this row and brings the markup
    // into the maker text and the address.
    fx->writeMakers({{markup, markup, markup}});
    // Set up after the picture is saved, so writing it is not counted, and before the window
    // exists, so every load by the window is.
    OpenWatch watch(picture);

    auto w = listAllAndSelect(0);
    // Built on the main window's state before the button is clicked; the click then makes it
    // visible.
    Tudata packageWindow(w->state());
    QTest::mouseClick(w->packageButton, Qt::LeftButton);
    QVERIFY(packageWindow.isVisible());

    for (const QLabel *label :
         {w->partCode, w->partType, w->function, w->caseName, w->makerName, w->makerAddress}) {
        QCOMPARE(label->text(), markup);
        // As wide as the literal text: the tags are drawn as characters.
        QVERIFY2(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(markup),
                 qPrintable(label->objectName()));
    }
    QCOMPARE(w->description->toPlainText(), markup);
    QCOMPARE(w->makerText->toPlainText(), markup);
    QCOMPARE(w->resultModel->index(0, 1).data().toString(), markup);
    QCOMPARE(packageWindow.partTypeLine->text(), QStringLiteral("TYPE：") + markup);
    QVERIFY(packageWindow.partTypeLine->sizeHint().width() >=
            packageWindow.partTypeLine->fontMetrics().horizontalAdvance(markup));

    // The link's hint, shown as the pointer rests on the link.
    QTest::mouseMove(w->makerAddress, QPoint(5, 5));
    QVERIFY(w->makerAddress->toolTip().endsWith(markup));
    const QPoint at(5, 5);
    QHelpEvent hint(QEvent::ToolTip, at, w->makerAddress->mapToGlobal(at));
    // Sending the help event directly avoids waiting for the hover delay.
    QApplication::sendEvent(w->makerAddress, &hint);
    // Qt's tooltip widget is private, so it is found by its object name among the top-level
    // windows. The cast on the null pointer gives both returns the same type, which the lambda
    // needs.
    const auto shownTip = [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible())
                return top;
        return static_cast<QWidget *>(nullptr);
    };
    QTRY_VERIFY(shownTip());
    QWidget *tip = shownTip();

    // Drawn at its own size the picture would leave about 256 green pixels, 16 by 16, so 0 is a
    // clear result.
    QCOMPARE(greenPixels(*w), 0);
    QCOMPARE(greenPixels(packageWindow), 0);
    QCOMPARE(greenPixels(*tip), 0);
    // Stricter than the pixel counts: the picture must not even be opened, drawn or not.
    QCOMPARE(watch.opens(), 0);
}

QTEST_MAIN(TestDetails)
#include "tst_details.moc"
