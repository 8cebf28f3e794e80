// The main window driven like a user: start-up with good and broken data files, the search modes, the
// busy panel and the layout.
#include "AppFixture.h"
#include "common/Settings.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetModel.h"
#include "shell/MainWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Drives a real Tmainf over these nine rows, which init() writes to the fixture's data file, and
// checks its controls, data sets and recorded message boxes. The rows cover values that trip a
// search: repeated codes, quotes, a literal %, Cyrillic, and empty beside NULL in both the code
// and the description. Expected results are listed in this row order, and
// wholeTableListsEveryRow() has the count 9 in a title, so adding or moving a row changes several
// tests.
const std::vector<Row> kComponents = {
    {"1AM", "MMBT3904", "NPN三极管", "NPN, 40V, 200mA, 300MHz", "SOT-23", "NXP", "3A", "SOT23", "SOT23"},
    {"1AM", "MMBT3904LT1G", "NPN三极管", "NPN 40V 0.2A", "SOT-23", "ON", "3A", "-", "_"},
    {"1A", "FMMT3904", "NPN三极管", "NPN 40V", "SOT-23", "ZETEX,Zetex Semiconductors", "", "-", "-"},
    {"A7", "BAV99", "开关二极管", "双二极管 70V 215mA", "SOT-23", "NXP", "3B", "-", "-"},
    {"O'1", "Q'TYPE", "测试", "含引号 'quoted'", "SOD-123", "TI", "", "", ""},
    {"1A%", "PERCENT", "测试", "百分号 100%", "SOD-123", "TI", "", "", ""},
    {"", "EMPTY-CODE", "测试", std::nullopt, "SOT-89", "TI", "", "", ""},
    {std::nullopt, "NULL-CODE", "测试", "", "SOT-89", "TI", "", "", ""},
    {"Жб", "CYRILLIC", "测试", "Кириллица", "SOT-23", "TI", "", "", ""},
};

// Pixels of `shot` for which `matches` holds.
template <typename Predicate> int countPixels(const QImage &shot, Predicate matches)
{
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (matches(shot.pixelColor(x, y)))
                ++count;
    return count;
}

// Near white counts as well, since smoothed letters have few pixels of pure white: (231, 231, 231)
// passes, while one channel at 230 fails.
bool isWhite(const QColor &c)
{
    return c.red() > 230 && c.green() > 230 && c.blue() > 230;
}

} // namespace

// The tests share nothing but the fixture. init() prepares the data files, a test may then damage
// a file or a setting, and createWindow() comes after that, because start-up already opens the pin
// and manufacturer tables. Message boxes are collected in fx->boxes instead of waiting for a user,
// so a test can count them and read their text after the action.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startupOpensPinsThenMakersAndLeavesTheGridEmpty();
    void startupWithBrokenPinTable_data();
    void startupWithBrokenPinTable();
    void missingComponentFileSurfacesAtTheFirstSearch();

    void searchModes_data();
    void searchModes();
    void enterRunsTheSearch();
    void emptyTextWarnsAndChangesNothing();
    void noHitBlanksThePanelAndKeepsThePackageButton();
    void wholeTableListsEveryRow();
    void failedWholeTableListing_data();
    void failedWholeTableListing();

    void controlsAtCreationSize();
    void busyPanelPlacement_data();
    void busyPanelPlacement();
    void modeSurvivesResize();
    void gridShowsColumnTitles_data();
    void gridShowsColumnTitles();
    void modeListDrawnAsTheSearchText();
    void memoColourReachesTheTextOnly();

private:
    std::unique_ptr<Tmainf> createWindow();
    // `mode` is the 0-based index in the mode list, one less than the number shown in the entry's
    // text.
    void search(Tmainf &w, int mode, const QString &text);
    // Must outlive the window that uses its files: the window is a local of the test function and
    // is gone before cleanup() resets this.
    std::unique_ptr<App_fixture> fx;
};

// Qt Test calls this before every data row too, so a row that deletes or overwrites a file does
// not spoil the next one. The window is not created here, as some tests must break something
// before start-up.
void TestMainWindow::init()
{
    fx = std::make_unique<App_fixture>();
    fx->writeSearchTables(kComponents);
    fx->activate();
}

void TestMainWindow::cleanup()
{
    fx.reset();
}

// A window that is not exposed gives just a warning here: QVERIFY leaves with a bare return, which
// a function returning a value cannot contain.
std::unique_ptr<Tmainf> TestMainWindow::createWindow()
{
    auto w = std::make_unique<Tmainf>();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("main window not exposed");
    return w;
}

// Goes through the controls as a user would, so the trimming and the checks behind the button are
// tested too. The old text is cleared first, because both ways of entering text add to what is
// there.
void TestMainWindow::search(Tmainf &w, int mode, const QString &text)
{
    w.searchMode->setCurrentIndex(mode);
    w.searchText->clear();
    // Qt Test types ASCII only; other scripts arrive as an input method would commit them.
    bool ascii = true;
    // One character beyond ASCII sends the whole text down the other path: "NPN三极管" is inserted in
    // one piece, its Latin letters included. An empty text counts as ASCII and types nothing.
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(w.searchText, text);
    else
        w.searchText->insert(text);
    QTest::mouseClick(w.searchButton, Qt::LeftButton);
}

// The component table stays closed until a search needs it, so an empty grid and a disabled
// package button are the normal state after start-up.
void TestMainWindow::startupOpensPinsThenMakersAndLeavesTheGridEmpty()
{
    auto w = createWindow();
    QVERIFY(fx->boxes.isEmpty());
    QVERIFY(w->pins->Active());
    QVERIFY(w->makers->Active());
    QVERIFY(!w->components->Active());
    QCOMPARE(w->resultModel->rowCount(), 0);
    QVERIFY(!w->packageButton->isEnabled());
    QVERIFY(!w->busyPanel->isVisible());
}

void TestMainWindow::startupWithBrokenPinTable_data()
{
    QTest::addColumn<bool>("removePins");
    QTest::addColumn<QString>("fileNamed");
    QTest::newRow("pin table missing") << true << "pinout.kzx";
    // The files are intact here and the password is wrong. The message still names the pin table,
    // because start-up opens it before the manufacturer table.
    QTest::newRow("wrong password: the pin table fails first") << false << "pinout.kzx";
}

// Both causes are put in place before the window exists, since its start-up is what fails.
void TestMainWindow::startupWithBrokenPinTable()
{
    QFETCH(bool, removePins);
    QFETCH(QString, fileNamed);
    if (removePins)
        fx->remove(QStringLiteral("pinout.kzx"));
    else
        appSettings().databasePassword = QStringLiteral("wrong");

    auto w = createWindow();
    // Exactly one box: a second would mean that start-up went on after the first failure.
    QCOMPARE(fx->boxes.size(), 1);
    QCOMPARE(fx->boxes[0].kind, Dialogs::Kind::Error);
    QCOMPARE(fx->boxes[0].caption, QStringLiteral("Brennik-Quorvel"));
    QVERIFY2(fx->boxes[0].text.contains(fileNamed), qPrintable(fx->boxes[0].text));
    // An error text built from the database's own message could carry the connection details, so
    // the password is looked for in it.
    QVERIFY(!fx->boxes[0].text.contains(App_fixture::password()));
    // The later steps are skipped: the manufacturer table stays closed, the title keeps its design text.
    QVERIFY(!w->makers->Active());
    QCOMPARE(w->windowTitle(), QStringLiteral("Brennik-Quorvel Free v1.0.5"));
    // Not placed: it scrolls from its design-time left edge, one pixel per tick of the running banner timer.
    QCOMPARE(w->bannerText->x(), 768 - w->state().bannerTicks);
}

// The file is already gone at start-up, yet no box appears then: the component table is first
// opened by the search.
void TestMainWindow::missingComponentFileSurfacesAtTheFirstSearch()
{
    fx->remove(QStringLiteral("data.kzx"));
    auto w = createWindow();
    QVERIFY(fx->boxes.isEmpty());

    search(*w, 0, QStringLiteral("1AM"));
    QCOMPARE(fx->boxes.size(), 1);
    QCOMPARE(fx->boxes[0].kind, Dialogs::Kind::Error);
    QVERIFY2(fx->boxes[0].text.contains(QStringLiteral("data.kzx")), qPrintable(fx->boxes[0].text));
    QVERIFY(!fx->boxes[0].text.contains(App_fixture::password()));
    // The failed search must take the busy panel down as well, or it would stay over the window.
    QVERIFY(!w->busyPanel->isVisible());
    QVERIFY(!w->components->Active());
}

// Each row gives the mode index, the text as typed and the Type values expected, in the order of
// kComponents.
void TestMainWindow::searchModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("types");

    QTest::newRow("code, exact") << 0 << "1AM" << QStringList{"MMBT3904", "MMBT3904LT1G"};
    QTest::newRow("code, trimmed and any case") << 0 << "  1am\t" << QStringList{"MMBT3904", "MMBT3904LT1G"};
    QTest::newRow("code is not a prefix search") << 0 << "1" << QStringList{};
    // The % also stands for no character at all, so code 1A is found beside 1AM, and the code that
    // really is 1A% matches too.
    QTest::newRow("typed % is a wildcard")
        << 0 << "1A%" << QStringList{"MMBT3904", "MMBT3904LT1G", "FMMT3904", "PERCENT"};
    // The _ stands for exactly one character: A7 fits, and no other code is two characters long
    // with a 7 at the end.
    QTest::newRow("typed _ is a wildcard") << 0 << "_7" << QStringList{"BAV99"};
    QTest::newRow("quote matched literally") << 0 << "O'1" << QStringList{"Q'TYPE"};
    // The blanks are trimmed to an empty text, which equals the empty code of EMPTY-CODE. The NULL
    // code of NULL-CODE equals nothing in SQL and stays out.
    QTest::newRow("blanks only find empty codes, not NULL") << 0 << "   " << QStringList{"EMPTY-CODE"};
    QTest::newRow("Cyrillic ignores letter case") << 0 << "жБ" << QStringList{"CYRILLIC"};
    QTest::newRow("type") << 1 << "bav99" << QStringList{"BAV99"};
    QTest::newRow("function") << 2 << "NPN三极管" << QStringList{"MMBT3904", "MMBT3904LT1G", "FMMT3904"};
    QTest::newRow("case") << 3 << "SOD-123" << QStringList{"Q'TYPE", "PERCENT"};
    // The blanks around the text are trimmed, but the comma and the blank inside belong to the
    // maker's value and must match.
    QTest::newRow("maker, whole value") << 4 << " ZETEX,Zetex Semiconductors " << QStringList{"FMMT3904"};
    QTest::newRow("maker, not a part of it") << 4 << "ZETEX" << QStringList{};
    QTest::newRow("description contains")
        << 5 << "40V" << QStringList{"MMBT3904", "MMBT3904LT1G", "FMMT3904"};
    QTest::newRow("description, quote literal") << 5 << "'quoted'" << QStringList{"Q'TYPE"};
    // Trimmed to nothing, the text is contained in any description, even the empty one of
    // NULL-CODE. EMPTY-CODE has a NULL description and is the one row missing: eight of nine.
    QTest::newRow("description blanks only: every non-NULL description")
        << 5 << "  " << QStringList{"MMBT3904", "MMBT3904LT1G", "FMMT3904",  "BAV99",
                                    "Q'TYPE",   "PERCENT",      "NULL-CODE", "CYRILLIC"};
}

void TestMainWindow::searchModes()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, types);
    auto w = createWindow();
    search(*w, mode, text);
    QVERIFY(fx->boxes.isEmpty());
    QStringList found;
    // Column 1 holds the type, which is unique in kComponents, so the list shows which rows were
    // found and in what order.
    for (int row = 0; row < w->resultModel->rowCount(); ++row)
        found << w->resultModel->index(row, 1).data().toString();
    QCOMPARE(found, types);
    QCOMPARE(w->components->RecordCount(), types.size());
    QVERIFY(!w->busyPanel->isVisible());
    // With hits, the first record is current at once and fills the details. Without hits there is
    // no record to check, and noHitBlanksThePanelAndKeepsThePackageButton() covers that case.
    if (!types.isEmpty()) {
        QCOMPARE(w->components->RecNo(), 0);
        QCOMPARE(w->partType->text(), types.first());
        QVERIFY(w->packageButton->isEnabled());
    }
}

void TestMainWindow::enterRunsTheSearch()
{
    // The mode is left at its initial index 0, the exact code search, so A7 finds one row.
    auto w = createWindow();
    QTest::keyClicks(w->searchText, QStringLiteral("A7"));
    QTest::keyClick(w->searchText, Qt::Key_Return);
    QCOMPARE(w->components->RecordCount(), 1);
    QCOMPARE(w->partCode->text(), QStringLiteral("A7"));

    // Enter with an empty text warns, as a click would.
    w->searchText->clear();
    QTest::keyClick(w->searchText, Qt::Key_Return);
    QCOMPARE(fx->boxes.size(), 1);
    QCOMPARE(fx->boxes[0].kind, Dialogs::Kind::Warning);
}

// Runs a search with a hit first, so that there is an open data set and a filled panel which the
// warning could wrongly clear.
void TestMainWindow::emptyTextWarnsAndChangesNothing()
{
    auto w = createWindow();
    search(*w, 0, QStringLiteral("A7"));
    const QString detail = w->partType->text();
    w->searchText->clear();
    QTest::mouseClick(w->searchButton, Qt::LeftButton);
    QCOMPARE(fx->boxes.size(), 1);
    QCOMPARE(fx->boxes[0].kind, Dialogs::Kind::Warning);
    QCOMPARE(fx->boxes[0].caption, QStringLiteral("提示"));
    QCOMPARE(fx->boxes[0].text, QStringLiteral("请输入要查询元器件关键字！"));
    QVERIFY(w->components->Active());
    QCOMPARE(w->components->RecordCount(), 1);
    QCOMPARE(w->partType->text(), detail);
    QVERIFY(!w->busyPanel->isVisible());
}

// The package button remembers whether there has been a hit, not whether a row is current: off
// after a first miss, on after the hit, still on after the next miss. The details do follow the
// result and go blank.
void TestMainWindow::noHitBlanksThePanelAndKeepsThePackageButton()
{
    auto w = createWindow();
    search(*w, 0, QStringLiteral("ZZZ"));
    QVERIFY(!w->packageButton->isEnabled());
    search(*w, 0, QStringLiteral("A7"));
    QVERIFY(w->packageButton->isEnabled());
    QCOMPARE(w->detailPanel->title(), QStringLiteral("元器件详细信息-当前 1 条数据"));

    search(*w, 0, QStringLiteral("ZZZ"));
    QVERIFY(w->packageButton->isEnabled());
    QCOMPARE(w->resultModel->rowCount(), 0);
    QCOMPARE(w->detailPanel->title(), QStringLiteral("元器件详细信息-当前 0 条数据"));
    for (QLabel *label : {w->partCode, w->partType, w->function, w->caseName, w->makerName, w->makerAddress})
        QVERIFY2(label->text().isEmpty(), qPrintable(label->objectName()));
    QVERIFY(w->description->toPlainText().isEmpty());
    QVERIFY(w->makerText->toPlainText().isEmpty());
}

void TestMainWindow::wholeTableListsEveryRow()
{
    auto w = createWindow();
    // No row matches this text, so getting all nine shows that the button does not use it.
    w->searchText->setText(QStringLiteral("ignored"));
    QTest::mouseClick(w->allDataButton, Qt::LeftButton);
    QCOMPARE(w->components->RecordCount(), int(kComponents.size()));
    QCOMPARE(w->resultModel->rowCount(), int(kComponents.size()));
    QVERIFY(w->packageButton->isEnabled());
    QVERIFY(!w->busyPanel->isVisible());
    QCOMPARE(w->detailPanel->title(), QStringLiteral("元器件详细信息-当前 9 条数据"));
    // Only the six grid columns, with their titles.
    QCOMPARE(w->resultModel->columnCount(), 6);
    const QStringList titles{"元器件代码", "类型", "功能", "描述", "封装", "生产厂家"};
    // Together 800 pixels, wider than the 451 of the grid at creation size, so the widths are
    // fixed and not fitted to the grid.
    const QList<int> widths{70, 150, 150, 300, 65, 65};
    for (int c = 0; c < 6; ++c) {
        QCOMPARE(w->resultModel->headerData(c, Qt::Horizontal).toString(), titles[c]);
        QCOMPARE(w->grid->columnWidth(c), widths[c]);
    }
}

void TestMainWindow::failedWholeTableListing_data()
{
    QTest::addColumn<bool>("searchFirst");
    QTest::newRow("before any search: the package button stays off") << false;
    QTest::newRow("after a search with hits: the package button stays on") << true;
}

// The file is overwritten after start-up, and in one row after a search has already read it. The
// listing fails both times, which shows that it opens the file again instead of using the earlier
// result.
void TestMainWindow::failedWholeTableListing()
{
    QFETCH(bool, searchFirst);
    auto w = createWindow();
    if (searchFirst)
        search(*w, 0, QStringLiteral("A7"));
    // Kept from before the failure, because the button must come out of it unchanged, whichever
    // state it was in.
    const bool packageButton = w->packageButton->isEnabled();
    QCOMPARE(packageButton, searchFirst);
    QVERIFY(fx->boxes.isEmpty());
    fx->writeRaw(QStringLiteral("data.kzx"), "no longer an Access-format file");

    QTest::mouseClick(w->allDataButton, Qt::LeftButton);
    QCOMPARE(fx->boxes.size(), 1);
    QCOMPARE(fx->boxes[0].kind, Dialogs::Kind::Error);
    QCOMPARE(fx->boxes[0].caption, QStringLiteral("Brennik-Quorvel"));
    QVERIFY2(fx->boxes[0].text.contains(QStringLiteral("data.kzx")), qPrintable(fx->boxes[0].text));
    QVERIFY(!fx->boxes[0].text.contains(App_fixture::password()));
    QVERIFY(!w->busyPanel->isVisible());
    // Closed even where the earlier search had opened it, so no rows of the old result remain
    // behind the error.
    QVERIFY(!w->components->Active());
    QCOMPARE(w->packageButton->isEnabled(), packageButton);
}

void TestMainWindow::controlsAtCreationSize()
{
    auto w = createWindow();
    // The rectangles below hold for this client size.
    QCOMPARE(w->size(), QSize(789, 657));
    // Height of the window's title bar and borders, which differs between platforms and can be 0.
    // The grid and the panel grow by it: with a frame of 30 their height is 492.
    const int frame = w->frameGeometry().height() - w->height();
    QCOMPARE(w->bannerStrip->geometry(), QRect(3, 4, 784, 40));
    QCOMPARE(w->grid->geometry(), QRect(3, 46, 451, 462 + frame));
    QCOMPARE(w->detailPanel->geometry(), QRect(456, 46, 328, 462 + frame));
    QCOMPARE(w->searchBar->geometry(), QRect(3, 552, 783, 100));
    QCOMPARE(w->searchButton->geometry(), QRect(478, 37, 82, 34));
    QCOMPARE(w->allDataButton->geometry(), QRect(570, 37, 82, 34));
    QCOMPARE(w->packageButton->geometry(), QRect(662, 37, 97, 34));
    QCOMPARE(w->searchMode->geometry(), QRect(37, 45, 160, 22));
    QCOMPARE(w->searchText->geometry(), QRect(244, 45, 169, 19));
    // The six original modes, then the smart search.
    QCOMPARE(w->searchMode->count(), 7);
    QCOMPARE(w->searchMode->itemText(5), QStringLiteral("6、按参数模糊查找"));
    QCOMPARE(w->searchMode->itemText(6), QStringLiteral("7、按代号智能查找"));
    // Object names of the controls. A renamed one makes findChild() return null, and the failure
    // prints the name looked for.
    for (const char *name : {"pnl1", "lbl15", "dbgrd1", "grp1", "grp3", "cbb1", "edt1", "BitBtn1", "BitBtn2",
                             "BitBtn3", "pnl2", "lbl4", "lbl13", "mmo1", "mmo2", "img1"})
        QVERIFY2(w->findChild<QObject *>(QLatin1String(name)), name);
}

void TestMainWindow::busyPanelPlacement_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("789 wide") << 789 << QPoint(202, 288);
    // The even value is half of 405, so the panel takes 385 of the 790 pixels. At 789 the half is
    // exactly 202; rounding 202.5 upwards would give 203 here.
    QTest::newRow("790 wide: 202.5 goes to the even 202") << 790 << QPoint(202, 288);
}

void TestMainWindow::busyPanelPlacement()
{
    QFETCH(int, clientWidth);
    auto w = createWindow();
    w->resize(clientWidth, 657);
    w->showBusyPanel(QStringLiteral("正在加载数据，请稍后......"));
    QVERIFY(w->busyPanel->isVisible());
    // Compares with the "topLeft" column of the current data row.
    QTEST(w->busyPanel->pos(), "topLeft");
    QCOMPARE(w->busyPanel->text(), QStringLiteral("正在加载数据，请稍后......"));

    // An empty text does nothing at all.
    w->busyPanel->hide();
    w->resize(900, 700);
    w->showBusyPanel(QString());
    QVERIFY(!w->busyPanel->isVisible());
}

void TestMainWindow::modeSurvivesResize()
{
    auto w = createWindow();
    QCOMPARE(w->searchMode->currentIndex(), 0);
    w->searchMode->setCurrentIndex(2);
    w->resize(1000, 760);
    QCOMPARE(w->searchMode->currentIndex(), 2);
    // The panel keeps its 328 pixels and the grid takes the rest, 662 here. The same sum at
    // creation size is 789 - 328 - 10 = 451, as in controlsAtCreationSize().
    QCOMPARE(w->grid->width(), 1000 - 328 - 10);
    // The button keeps its distance from the right edge: 873 here, 662 at the creation width of
    // 789.
    QCOMPARE(w->packageButton->x(), 1000 - 97 - 30);
}

void TestMainWindow::gridShowsColumnTitles_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("creation size") << QSize(789, 657);
    QTest::newRow("wider and taller") << QSize(1000, 760);
    QTest::newRow("smaller") << QSize(640, 480);
}

void TestMainWindow::gridShowsColumnTitles()
{
    QFETCH(QSize, size);
    auto w = createWindow();
    // Searched before the resize, so that the columns must keep their widths while a result is
    // shown.
    search(*w, 0, QStringLiteral("1AM"));
    w->resize(size);

    const QHeaderView *header = w->grid->horizontalHeader();
    QVERIFY(header->isVisible());
    QCOMPARE(header->font().pixelSize(), 11);
    // A header lower than one line of its own font would cut the titles.
    QVERIFY2(header->height() >= QFontMetrics(header->font()).height(),
             qPrintable(QString::number(header->height())));
    // The rows start below the titles.
    QCOMPARE(w->grid->viewport()->y(), header->geometry().bottom() + 1);

    QStringList titles;
    QList<int> widths;
    // Hidden sections are left out, so both lists hold what the user can see, in the model's
    // column order.
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        titles << w->resultModel->headerData(section, Qt::Horizontal).toString();
        widths << header->sectionSize(section);
    }
    QCOMPARE(titles, (QStringList{"元器件代码", "类型", "功能", "描述", "封装", "生产厂家"}));
    QCOMPARE(widths, (QList<int>{70, 150, 150, 300, 65, 65}));
    // The titles are drawn: dark text on the header's light face.
    const QImage shot = w->grid->grab(header->geometry()).toImage();
    QVERIFY(countPixels(shot, [](const QColor &c) { return c.lightness() < 100; }) > 50);
}

void TestMainWindow::modeListDrawnAsTheSearchText()
{
    auto w = createWindow();
    // Taken from the palette, so the test follows a change of the colour and still demands that
    // both controls share it.
    const QColor hotLight = w->searchText->palette().color(QPalette::Base);
    const QImage edit = w->searchText->grab().toImage();
    // The text is empty, so the pixel in the middle is background.
    QCOMPARE(edit.pixelColor(edit.width() / 2, edit.height() / 2), hotLight);

    // The same background, white text, and a light arrow in the arrow's place.
    const QImage list = w->searchMode->grab().toImage();
    const int area = list.width() * list.height();
    QVERIFY(countPixels(list, [&](const QColor &c) { return c == hotLight; }) > area / 2);
    QVERIFY(countPixels(list, isWhite) > 20);
    // The style is asked where it puts the arrow, as that place differs between styles. initFrom()
    // supplies the size and state it needs for the answer.
    QStyleOptionComboBox option;
    option.initFrom(w->searchMode);
    option.editable = false;
    const QRect arrowArea = w->searchMode->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                   QStyle::SC_ComboBoxArrow, w->searchMode);
    QVERIFY(countPixels(list.copy(arrowArea), [](const QColor &c) { return c.lightness() > 180; }) > 4);

    // Opened, the list reads white on the same colour.
    w->searchMode->showPopup();
    QAbstractItemView *popup = w->searchMode->view();
    QTRY_VERIFY(popup->isVisible());
    const QImage open = popup->grab().toImage();
    QVERIFY(countPixels(open, [&](const QColor &c) { return c == hotLight; }) >
            open.width() * open.height() / 3);
    QVERIFY(countPixels(open, isWhite) > 100);
    w->searchMode->hidePopup();
}

void TestMainWindow::memoColourReachesTheTextOnly()
{
    auto w = createWindow();
    for (QPlainTextEdit *memo : {w->description, w->makerText}) {
        memo->setPlainText(QStringLiteral("NPN 40V 200mA\n2\n3\n4\n5\n6\n7"));
        // Blue is ignored and the limits are wide, so smoothed edges of the letters count too.
        const auto reddish = [](const QColor &c) { return c.red() > 150 && c.green() < 100; };
        QVERIFY2(countPixels(memo->viewport()->grab().toImage(), reddish) > 20,
                 qPrintable(memo->objectName()));
        // A colour set on the whole memo would be inherited by its scroll bar, so not one such
        // pixel is allowed there. The text was counted in the viewport alone, which leaves the bar
        // out.
        QCOMPARE(countPixels(memo->verticalScrollBar()->grab().toImage(), reddish), 0);
    }
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
