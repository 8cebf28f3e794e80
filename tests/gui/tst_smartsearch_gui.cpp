// The smart code search and the value-code label on the real main window: ranked rows with the column
// that says how each matched, the details and the package window following them, like any other search.
#include "AppFixture.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetModel.h"
#include "package/PackageWindow.h"
#include "shell/MainWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Row order matters: 1A stands third, behind 1AM and 1A4, so a result that puts it first can only
// come from ranking, not from table order.
const std::vector<Row> kComponents = {
    {"1AM", "MMBT3904", "NPN三极管", "NPN 40V", "SOT-23", "NXP", "3A", "-", "-"},
    {"1A4", "BC846", "NPN三极管", "NPN 65V", "SOT-23", "NXP", "3A", "-", "-"},
    {"1A", "FMMT3904", "NPN三极管", "NPN 40V", "SOT-23", "NXP", "", "-", "-"},
    {"6W", "BAS21", "开关二极管", "250V", "SOT-23", "NXP", "", "-", "-"},
    {"O1", "OMEGA", "测试", "O and one", "SOT-23", "NXP", "", "-", "-"},
};

constexpr int kSmartMode = 6;
constexpr int kHowColumn = 6;

} // namespace

class TestSmartSearchGui : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rankedRowsSayHowTheyMatched_data();
    void rankedRowsSayHowTheyMatched();
    void detailsAndPackageWindowFollowTheRankedRows();
    void otherModesShowSixColumns();
    void howIsSeenAtTheCreationSize();
    void valueCodeLabelFollowsTheText_data();
    void valueCodeLabelFollowsTheText();
    void longTextNoteFollowsTheMode();

private:
    void search(int mode, const QString &text);
    std::unique_ptr<App_fixture> fx;
    std::unique_ptr<Tmainf> w;
    std::unique_ptr<Tudata> package;
};

void TestSmartSearchGui::init()
{
    fx = std::make_unique<App_fixture>();
    fx->writeSearchTables(kComponents);
    fx->activate();
    w = std::make_unique<Tmainf>();
    package = std::make_unique<Tudata>(w->state());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
}

// Tears down in the reverse order of init(): the package window was built on the main window's
// state, so it goes first, and the fixture outlasts both.
void TestSmartSearchGui::cleanup()
{
    package.reset();
    w.reset();
    fx.reset();
}

// Sets the mode, then replaces the text by key presses and clicks the button, so a search runs
// through the same signals as a user's. Clearing first keeps a second call in one test from adding
// to the earlier text.
void TestSmartSearchGui::search(int mode, const QString &text)
{
    w->searchMode->setCurrentIndex(mode);
    w->searchText->clear();
    QTest::keyClicks(w->searchText, text);
    QTest::mouseClick(w->searchButton, Qt::LeftButton);
}

void TestSmartSearchGui::rankedRowsSayHowTheyMatched_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows"); // "code|how", in grid order

    // The exact code moves up from third place; 1AM and 1A4 match in the same way and keep their
    // table order.
    QTest::newRow("exact, then longer codes with the same start")
        << "1A" << QStringList{"1A|完全一致", "1AM|代号开头相同", "1A4|代号开头相同"};
    QTest::newRow("look-alike letter for a digit") << "IAM" << QStringList{"1AM|近似字符 I→1"};
    QTest::newRow("two look-alikes") << "0I" << QStringList{"O1|近似字符 0→O, I→1"};
    // Turned by 180 degrees, M9 reads from its other end: 9 becomes 6 and M becomes W, which gives
    // 6W.
    QTest::newRow("read upside down") << "M9" << QStringList{"6W|倒置阅读"};
    QTest::newRow("plant letter before the code") << "p1AM" << QStringList{"1AM|去掉字符 p"};
    // Dropping % leaves 1A, which ranks before the codes where % stands against one differing
    // character.
    QTest::newRow("wildcards are literal, then one character different in table order")
        << "1A%" << QStringList{"1A|去掉字符 %", "1AM|一个字符不同 %→M", "1A4|一个字符不同 %→4"};
}

void TestSmartSearchGui::rankedRowsSayHowTheyMatched()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);

    search(kSmartMode, typed);

    QVERIFY(fx->boxes.isEmpty());
    QCOMPARE(w->resultModel->columnCount(), 7);
    QCOMPARE(w->resultModel->headerData(kHowColumn, Qt::Horizontal).toString(), QStringLiteral("匹配方式"));
    QStringList shown;
    for (int row = 0; row < w->resultModel->rowCount(); ++row)
        shown << w->resultModel->index(row, 0).data().toString() + QLatin1Char('|') +
                     w->resultModel->index(row, kHowColumn).data().toString();
    QCOMPARE(shown, rows);
    QCOMPARE(w->detailPanel->title(), QStringLiteral("元器件详细信息-当前 %1 条数据").arg(rows.size()));
    QVERIFY(!w->busyPanel->isVisible());
}

void TestSmartSearchGui::detailsAndPackageWindowFollowTheRankedRows()
{
    search(kSmartMode, QStringLiteral("1A"));
    // The first ranked row is current without a click. It is the table's third row, so details
    // taken from the table's first row would show MMBT3904 instead.
    QCOMPARE(w->partCode->text(), QStringLiteral("1A"));
    QCOMPARE(w->partType->text(), QStringLiteral("FMMT3904"));
    QVERIFY(w->packageButton->isEnabled());

    QTest::mouseClick(w->packageButton, Qt::LeftButton);
    QTRY_VERIFY(package->isVisible());
    QCOMPARE(package->partCodeLine->text(), QStringLiteral("CODE：1A"));

    // The second ranked row, chosen in the grid: details and package window both follow it.
    w->grid->setFocus();
    // Row two of the ranking is 1AM, while row two of the table is 1A4, so this also catches a
    // lookup by grid position in the unranked table.
    QTest::keyClick(w->grid, Qt::Key_Down);
    QTRY_COMPARE(w->partCode->text(), QStringLiteral("1AM"));
    QCOMPARE(w->partType->text(), QStringLiteral("MMBT3904"));
    QTRY_COMPARE(package->partCodeLine->text(), QStringLiteral("CODE：1AM"));
}

void TestSmartSearchGui::otherModesShowSixColumns()
{
    search(kSmartMode, QStringLiteral("1A"));
    QCOMPARE(w->resultModel->columnCount(), 7);
    // Run after a smart search, so the seventh column has to be taken away again; mode 0 finds
    // just the one row with code 1A.
    search(0, QStringLiteral("1A"));
    QCOMPARE(w->resultModel->columnCount(), 6);
    QCOMPARE(w->resultModel->rowCount(), 1);
    // No hits in the smart mode blank the panel as any search does.
    search(kSmartMode, QStringLiteral("ZZZZ"));
    QCOMPARE(w->resultModel->rowCount(), 0);
    QCOMPARE(w->partCode->text(), QString());
}

void TestSmartSearchGui::howIsSeenAtTheCreationSize()
{
    QCOMPARE(w->size(), QSize(789, 657));
    QHeaderView *header = w->grid->horizontalHeader();
    // These add up to 800 pixels, more than the 789 of the whole window, so a seventh column
    // placed after them would start out of view. The test therefore expects it at the left.
    const int widths[6] = {70, 150, 150, 300, 65, 65};
    // Checks place and width of the six ordinary columns; firstVisual is 1 when the how column
    // stands before them and 0 when they are alone.
    const auto sixInOrder = [&](int firstVisual) {
        for (int column = 0; column < 6; ++column) {
            if (header->visualIndex(column) != firstVisual + column ||
                header->sectionSize(column) != widths[column])
                return false;
        }
        return true;
    };

    search(kSmartMode, QStringLiteral("IAM"));
    QCOMPARE(w->resultModel->columnCount(), 7);
    QCOMPARE(header->visualIndex(kHowColumn), 0);
    QVERIFY(sixInOrder(1));
    // The current row's "how" cell lies wholly inside the grid's visible area, and text is drawn in it.
    const QRect cell = w->grid->visualRect(w->resultModel->index(0, kHowColumn));
    // visualRect() answers in viewport coordinates, so the cell is held against the viewport's
    // rectangle and not the grid's.
    QVERIFY(w->grid->viewport()->rect().contains(cell));
    QVERIFY(w->grid->viewport()->isVisible());
    const QImage drawn = w->grid->viewport()->grab(cell).toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            colours.insert(drawn.pixel(x, y));
    }
    QVERIFY2(colours.size() > 2, "the how cell is blank");

    // The other modes: the six columns alone, in their order and widths.
    search(0, QStringLiteral("1A"));
    QCOMPARE(w->resultModel->columnCount(), 6);
    QVERIFY(sixInOrder(0));
}

void TestSmartSearchGui::valueCodeLabelFollowsTheText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("label");

    // Two digits and a power of ten: 10 x 10^3 is 10000, read as ohms for 10 kΩ, as pF for 10 nF
    // and as µH for 10 mH.
    QTest::newRow("three digits in the code mode")
        << 0 << "103" << QStringLiteral("103：贴片电阻 10 kΩ（3位数字代码）；贴片电容 10 nF；贴片电感 10 mH");
    QTest::newRow("R as the decimal point in the type mode")
        << 1 << "4R7" << QStringLiteral("4R7：贴片电阻 4.7 Ω（R/K/M小数点代码）；贴片电感 4.7 µH");
    QTest::newRow("no value code") << kSmartMode << "1AM" << QString();
    // The text is 17 characters long, above the limit of 12 named in the note.
    QTest::newRow("a long text in the smart mode is searched exactly and by its start")
        << kSmartMode << "1AM-1AM-1AM-1AM-1"
        << QStringLiteral("超过12个字符：智能查找只找完全一致和开头相同的代号");
    QTest::newRow("a long text in another mode is no value code") << 0 << "1AM-1AM-1AM-1AM-1" << QString();
}

// No search is started: typing alone must fill the label, and clearing the text must empty it.
void TestSmartSearchGui::valueCodeLabelFollowsTheText()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QString, label);

    QLabel *lbl16 = w->findChild<QLabel *>(QStringLiteral("lbl16"));
    QVERIFY(lbl16);
    QCOMPARE(lbl16->geometry(), QRect(244, 74, 520, 17));
    w->searchMode->setCurrentIndex(mode);
    QTest::keyClicks(w->searchText, typed);
    QCOMPARE(lbl16->text(), label);
    w->searchText->clear();
    QCOMPARE(lbl16->text(), QString());
}

void TestSmartSearchGui::longTextNoteFollowsTheMode()
{
    QLabel *lbl16 = w->findChild<QLabel *>(QStringLiteral("lbl16"));
    // Typed under the mode the window starts in, so only the later mode changes, with the text
    // untouched, can make the note come and go.
    QTest::keyClicks(w->searchText, QStringLiteral("1AM 1AM 1AM 1AM 1"));
    QCOMPARE(lbl16->text(), QString());
    w->searchMode->setCurrentIndex(kSmartMode);
    QCOMPARE(lbl16->text(), QStringLiteral("超过12个字符：智能查找只找完全一致和开头相同的代号"));
    QVERIFY(lbl16->isVisible());
    w->searchMode->setCurrentIndex(0);
    QCOMPARE(lbl16->text(), QString());
}

QTEST_MAIN(TestSmartSearchGui)
#include "tst_smartsearch_gui.moc"
