// Words after the code on the real main window: the grid keeps the rows of that package, size and maker,
// lbl16 says what narrowed (and which word left no row), and the details follow the first row kept.
#include "AppFixture.h"
#include "dataset/DataSetModel.h"
#include "shell/MainWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// The odd cells are deliberate: MMBD1501 carries the package alias TO-236AB, a maker with a
// leading blank and markup in its value, and MMBT3904 has the code 1AM, which a search for 1A is
// still expected to list.
const std::vector<Row> kComponents = {
    {"1A", "BC846A", "NPN三极管", "65V", "SOT-23", "NXP", "", "-", "-"},
    {"1A", "BAS16W", "开关二极管", "75V", "SOD-323", "DIO", "", "-", "-"},
    {"1A", "LM317", "稳压器", "1.5A", "SOT-89", "ON", "", "-", "-"},
    {"1A", "MMBD1501", "二极管", "<b>200V</b>", "TO-236AB", " ON", "", "-", "-"},
    {"1AM", "MMBT3904", "NPN三极管", "40V", "SOT-23", "NXP", "", "-", "-"},
};

// Position in the searchMode combo box, so reordering its entries breaks this test.
constexpr int kSmartMode = 6;

} // namespace

class TestNarrowingGui : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void narrowedOnTheGrid_data();
    void narrowedOnTheGrid();

private:
    // Declared before the window, so implicit destruction, which runs in reverse order, also ends
    // the window first.
    std::unique_ptr<App_fixture> fx;
    std::unique_ptr<Tmainf> w;
};

void TestNarrowingGui::init()
{
    fx = std::make_unique<App_fixture>();
    fx->writeSearchTables(kComponents);
    fx->activate();
    w = std::make_unique<Tmainf>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
}

void TestNarrowingGui::cleanup()
{
    w.reset();
    fx.reset();
}

void TestNarrowingGui::narrowedOnTheGrid_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("types"); // in grid order
    QTest::addColumn<QString>("label");
    QTest::newRow("package with its alias in the data")
        << "1A sot23" << QStringList{"BC846A", "MMBD1501", "MMBT3904"} << "封装 SOT-23";
    // Decimal commas and spaces are typed, yet the label shows 2.9×1.3. MMBD1501 passes as SOT-23
    // through its alias but drops out because its maker is ON.
    QTest::newRow("size and maker") << "1A 2,9 × 1,3 mm nxp" << QStringList{"BC846A", "MMBT3904"}
                                    << "尺寸 2.9×1.3 → SOT-23, SOT-143 · 厂家 NXP";
    QTest::newRow("maker stored with a blank, by its short word")
        << "1A on" << QStringList{"LM317", "MMBD1501"} << "厂家 ON";
    // SC-76 is read as SOD-323, which leaves just BAS16W; its maker is DIO, so “nxp” empties the
    // grid and is the word named.
    QTest::newRow("the word that left no row")
        << "1A SC-76 nxp" << QStringList{} << "封装 SOD-323 · 厂家 NXP → “nxp”筛去了剩下的全部元器件";
    // A refused size filters nothing, so all five rows stay.
    QTest::newRow("a size that is no body")
        << "1A 1e308x1" << QStringList{"BC846A", "BAS16W", "LM317", "MMBD1501", "MMBT3904"}
        << "尺寸 1e308x1 无效：长度“1e308”不是毫米数，未用于筛选";
}

void TestNarrowingGui::narrowedOnTheGrid()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, types);
    QFETCH(QString, label);

    w->searchMode->setCurrentIndex(kSmartMode);
    w->searchText->clear();
    QTest::keyClicks(w->searchText, typed);
    QTest::mouseClick(w->searchButton, Qt::LeftButton);

    QVERIFY(fx->boxes.isEmpty());
    QStringList shown;
    // Column 1 holds the type; the list is compared in order, so a changed sort fails too.
    for (int row = 0; row < w->resultModel->rowCount(); ++row)
        shown << w->resultModel->index(row, 1).data().toString();
    QCOMPARE(shown, types);
    QCOMPARE(w->detailPanel->title(), QStringLiteral("元器件详细信息-当前 %1 条数据").arg(types.size()));
    // value(0) gives an empty string for an empty list, so the case without rows expects an empty
    // part type.
    QCOMPARE(w->partType->text(), types.value(0));

    QCOMPARE(w->valueReading->text(), label);
    // The label can repeat typed words, so markup in them must not be rendered.
    QCOMPARE(w->valueReading->textFormat(), Qt::PlainText);
    QVERIFY(w->valueReading->isVisible());
    // The note is drawn: the label holds more than its background.
    const QImage drawn = w->valueReading->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            colours.insert(drawn.pixel(x, y));
    }
    // A bare background gives one colour and a simple frame a second; smoothed text adds more.
    QVERIFY2(colours.size() > 2, "lbl16 is blank");
}

QTEST_MAIN(TestNarrowingGui)
#include "tst_narrowing_gui.moc"
