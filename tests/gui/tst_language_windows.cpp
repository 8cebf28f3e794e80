// Every window's visible texts in the language the locale chooses: built twice by CTest, under a Chinese and
// an English locale, with one table per window holding both. Each text must also fit the control it is in.
#include "AppFixture.h"
#include "common/Language.h"
#include "notices/Tip.h"
#include "notices/VersionCheck.h"
#include "package/PackageWindow.h"
#include "photo/PhotoWindow.h"
#include "shell/MainWindow.h"

#include "dataset/DataSet.h"
#include "dataset/DataSetModel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Set during static initialisation, before QTEST_MAIN creates the application, so systemLanguage()
// has to work without one. The value then picks the expected texts for the whole run.
const bool Chinese = systemLanguage() == Language::Chinese;

// Adds one data row with the text for the current language. The caller must have added the "text"
// column first. The literals are decoded as UTF-8 because they hold Chinese characters.
void addRow(const char *name, const char *chinese, const char *english)
{
    QTest::newRow(name) << QString::fromUtf8(Chinese ? chinese : english);
}

// The text a control shows, and whether it fits the control's width as drawn.
QString shownText(const QWidget *control, bool *fits)
{
    QString text;
    int room = control->width();
    // A label's contentsRect() leaves out its frame and margins. A control of a kind not listed
    // here yields an empty text, which always fits, so the text comparison has to catch it.
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        text = label->text();
        room = label->contentsRect().width();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        text = button->text();
        // A button 100 pixels wide may thus hold a caption of up to 92.
        room -= 8; // the frame and its margins
    } else if (const auto *group = qobject_cast<const QGroupBox *>(control)) {
        text = group->title();
    }
    *fits = control->fontMetrics().horizontalAdvance(text) <= room;
    return text;
}

} // namespace

// The tag of a data row does double duty: in most tests it names the control or value to check, so
// renaming a tag or a widget breaks the lookup. init() builds a new main window for each row.
class TestLanguageWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void mainWindow_data();
    void mainWindow();
    void modeList();
    void afterASearch_data();
    void afterASearch();
    void matchColumnFitsItsText();
    void packageWindow_data();
    void packageWindow();
    void tipWindow();
    void photoWindow_data();
    void photoWindow();
    void messages_data();
    void messages();
    void standardButtons();

private:
    std::unique_ptr<App_fixture> fx;
    // Declared after fx, so even without cleanup() it would be destroyed first.
    std::unique_ptr<Tmainf> main;
};

void TestLanguageWindows::init()
{
    fx = std::make_unique<App_fixture>();
    // The single row has an empty description, which the search test expects to read as unknown,
    // and a code one character away from the 1AX that matchColumnFitsItsText() types.
    fx->writeComponents({{"1AM", "MMBT3904", "NPN", "", "SOT-23", "", "12AB", "", ""}});
    fx->writeMakers({{"NXP", "maker", ""}});
    // Supplies the pin texts: packageWindow() expects B at pin 1 and nothing at pin 4, where this
    // row is empty.
    fx->writePins({{"AB", "B", "E", "C", "", "", "", "", ""}});
    fx->activate();
    main = std::make_unique<Tmainf>();
    main->show();
    // Visibility and widths are checked right away in the tests, so the window has to be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
}

void TestLanguageWindows::cleanup()
{
    // The window goes before the fixture whose data it works on.
    main.reset();
    fx.reset();
}

void TestLanguageWindows::mainWindow_data()
{
    QTest::addColumn<QString>("text");
    addRow("lbl2", "贴片器件代码:", "SMD code:");
    addRow("lbl6", "元器件型号:", "Type:");
    addRow("lbl8", "元器件功能:", "Function:");
    addRow("lbl10", "元器件封装:", "Package:");
    addRow("lbl12", "生产厂家信息:", "Manufacturer:");
    addRow("lbl3", "生产厂家网址:", "Website:");
    addRow("lbl14", "参数描述:", "Description:");
    // The count is 0 because the test reads the caption before any search.
    addRow("grp1", "元器件详细信息-当前 0 条数据", "Component details - 0 rows");
    addRow("grp3", "元器件搜索", "Component search");
    addRow("BitBtn1", "查询", "Search");
    addRow("BitBtn3", "全部数据", "All data");
    addRow("BitBtn2", "封装及引脚功能", "Package, pins");
}

void TestLanguageWindows::mainWindow()
{
    QFETCH(QString, text);
    // The tag is the object name of the widget. The null check comes first in the QVERIFY after
    // it, so a wrong name fails the test instead of crashing it.
    const auto *control = main->findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control && control->isVisible());
    bool fits = false;
    QCOMPARE(shownText(control, &fits), text);
    QVERIFY2(fits, qPrintable(text));
}

void TestLanguageWindows::modeList()
{
    const QStringList expected =
        Chinese
            ? QStringList{"1、按贴片代号查找", "2、按元件类型查找", "3、按元件功能查找", "4、按元件封装查找",
                          "5、按生产厂家查找", "6、按参数模糊查找", "7、按代号智能查找"}
            : QStringList{"1. By SMD code",      "2. By part type",    "3. By function",
                          "4. By package",       "5. By manufacturer", "6. In the description",
                          "7. Smart code search"};
    QStringList shown;
    for (int i = 0; i < main->searchMode->count(); ++i) {
        // The 20 pixels leave room for the drop-down arrow: in a box 200 wide, an entry must stay
        // below 180.
        shown << main->searchMode->itemText(i);
        QVERIFY2(main->searchMode->fontMetrics().horizontalAdvance(shown.back()) <
                     main->searchMode->width() - 20,
                 qPrintable(shown.back()));
    }
    // Comparing the whole list also fixes the order, on which the other tests rely when they
    // choose a mode by index.
    QCOMPARE(shown, expected);
    // The banner's default text.
    QCOMPARE(
        main->bannerText->text(),
        Chinese
            ? QStringLiteral(
                  "Quorvel 贴片元器件代码查询：输入印在元件上的贴片代码，即可查到型号、功能、封装与引脚定义")
            : QStringLiteral("Quorvel SMD code lookup: type the code printed on a component to see its "
                             "type, function, package and pin-out"));
}

void TestLanguageWindows::afterASearch_data()
{
    QTest::addColumn<QString>("text");
    // Grid headers, then what the search put in the panel, the grid and the value label.
    addRow("header 0", "元器件代码", "SMD code");
    addRow("header 1", "类型", "Type");
    addRow("header 2", "功能", "Function");
    addRow("header 3", "描述", "Description");
    addRow("header 4", "封装", "Package");
    addRow("header 5", "生产厂家", "Maker");
    addRow("header 6", "匹配方式", "Match");
    addRow("how of the exact row", "完全一致", "exact");
    addRow("unknown description", "未知", "Unknown");
    addRow("group caption", "元器件详细信息-当前 1 条数据", "Component details - 1 row");
    addRow("busy text", "正在加载数据，请稍后......", "Loading data, please wait......");
    // The three-digit code reads as 10 times 10 to the power 3. That is 10,000 in the base unit of
    // each kind of part: 10,000 Ω is 10 kΩ, 10,000 pF is 10 nF and 10,000 µH is 10 mH.
    addRow("value label", "103：贴片电阻 10 kΩ（3位数字代码）；贴片电容 10 nF；贴片电感 10 mH",
           "103: SMD resistor 10 kΩ (3-digit code); SMD capacitor 10 nF; SMD inductor 10 mH");
}

void TestLanguageWindows::afterASearch()
{
    QFETCH(QString, text);
    // Index 6 is the seventh entry, the smart code search, whose result has the extra match column
    // 6 checked below.
    main->searchMode->setCurrentIndex(6);
    QTest::keyClicks(main->searchText, "1AM");
    QTest::mouseClick(main->searchButton, Qt::LeftButton);
    // Waits for the result instead of reading it at once, so the checks do not depend on the
    // search finishing within the click.
    QTRY_COMPARE(main->components->RecordCount(), 1);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag.startsWith("header ")) {
        // "header " is seven characters long, so mid(7) leaves the column number: "header 6" gives
        // 6.
        QCOMPARE(main->resultModel->headerData(tag.mid(7).toInt(), Qt::Horizontal).toString(), text);
    } else if (tag == "how of the exact row") {
        QCOMPARE(main->resultModel->index(0, 6).data().toString(), text);
    } else if (tag == "unknown description") {
        QCOMPARE(main->description->toPlainText(), text);
    } else if (tag == "group caption") {
        QCOMPARE(main->detailPanel->title(), text);
    } else if (tag == "busy text") {
        // The busy text is read from the state after the search, so it must still be there once
        // loading is over.
        QCOMPARE(main->state().busyText, text);
    } else {
        // No search is started here: typing the code alone must fill the value label. Every tag
        // not matched above ends up in this branch.
        main->searchText->setText(QStringLiteral("103"));
        QCOMPARE(main->valueReading->text(), text);
        QVERIFY(main->valueReading->fontMetrics().horizontalAdvance(text) <= main->valueReading->width());
    }
}

// The smart search's column is as wide as its longest text: "one character differs" is not cut.
void TestLanguageWindows::matchColumnFitsItsText()
{
    main->searchMode->setCurrentIndex(6);
    QTest::keyClicks(main->searchText, "1AX");
    QTest::mouseClick(main->searchButton, Qt::LeftButton);
    QTRY_COMPARE(main->components->RecordCount(), 1);
    const QString how = main->resultModel->index(0, 6).data().toString();
    // 1AX and the stored 1AM differ in the third character; the arrow leads from the character
    // typed to the one found.
    QCOMPARE(how, Chinese ? QStringLiteral("一个字符不同 X→M") : QStringLiteral("one character differs X→M"));
    const QRect cell = main->grid->visualRect(main->resultModel->index(0, 6));
    // The 6 pixels allow for the margins inside the cell. The column must grow with its text, but
    // the check that follows caps it at 420.
    QVERIFY2(main->grid->fontMetrics().horizontalAdvance(how) + 6 <= cell.width(),
             qPrintable(QString::number(cell.width())));
    QVERIFY(cell.width() <= 420);
    // Shown first: the whole cell is in the grid's view.
    QVERIFY(main->grid->viewport()->rect().contains(cell));
}

// Apart from the title and the two pin rows, the tags are object names inside the package window.
// lbl10 exists in the main window too, with another text.
void TestLanguageWindows::packageWindow_data()
{
    QTest::addColumn<QString>("text");
    addRow("title", "封装及引脚功能", "Package and pin functions");
    addRow("lbl10", "CODE：1AM", "CODE: 1AM");
    addRow("lbl9", "TYPE：MMBT3904", "TYPE: MMBT3904");
    addRow("first pin", "PIN1：B", "PIN1: B");
    addRow("unused pin", "PIN4：", "PIN4: ");
}

void TestLanguageWindows::packageWindow()
{
    QFETCH(QString, text);
    // The window has to exist before the button is clicked, since the click shows this instance.
    Tudata window(main->state());
    QTest::mouseClick(main->allDataButton, Qt::LeftButton);
    // No grid row is clicked: listing the data is enough to make a row current and enable the
    // button.
    QTRY_VERIFY(main->packageButton->isEnabled());
    QTest::mouseClick(main->packageButton, Qt::LeftButton);
    QTRY_VERIFY(window.isVisible());
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag == "title") {
        QCOMPARE(window.windowTitle(), text);
        return;
    }
    // pinLines counts from 0, so PIN1 is entry 0 and PIN4 entry 3. An unused pin keeps its label
    // and prefix with nothing after it.
    const QLabel *label = tag == "first pin"    ? window.pinLines[0]
                          : tag == "unused pin" ? window.pinLines[3]
                                                : window.findChild<QLabel *>(tag);
    QVERIFY(label && label->isVisible());
    bool fits = false;
    QCOMPARE(shownText(label, &fits), text);
    QVERIFY2(fits, qPrintable(text));
}

// Shows the notice window directly, without the events that would bring it up in the program.
void TestLanguageWindows::tipWindow()
{
    Ttipf tip(main->state());
    tip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tip));
    QCOMPARE(tip.windowTitle(), Chinese ? QStringLiteral("提示窗口") : QStringLiteral("Notice"));
    bool fits = false;
    QCOMPARE(shownText(tip.closeButton, &fits), Chinese ? QStringLiteral("关闭") : QStringLiteral("Close"));
    QVERIFY(fits);
}

void TestLanguageWindows::photoWindow_data()
{
    QTest::addColumn<QString>("text");
    addRow("title", "照片识别", "Photo reading");
    addRow("openButton", "打开照片…", "Open photo…");
    addRow("turnLeftButton", "向左转", "Turn left");
    addRow("turnRightButton", "向右转", "Turn right");
    addRow("status", "把贴片的照片拖到这里，或按 Ctrl+V 粘贴，或点击“打开照片…”。",
           "Drop a photo of the part here, paste it with Ctrl+V, or click “Open photo…”.");
}

void TestLanguageWindows::photoWindow()
{
    QFETCH(QString, text);
    PhotoWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag == "title") {
        QCOMPARE(window.windowTitle(), text);
        return;
    }
    // The casts give all branches the common type QWidget *, which the conditional operator needs
    // when the members have different classes. The status line is the fallback for the remaining
    // tag.
    const QWidget *control = tag == "openButton"        ? static_cast<QWidget *>(window.openButton)
                             : tag == "turnLeftButton"  ? static_cast<QWidget *>(window.turnLeftButton)
                             : tag == "turnRightButton" ? static_cast<QWidget *>(window.turnRightButton)
                                                        : static_cast<QWidget *>(window.status);
    QVERIFY(control->isVisible());
    bool fits = false;
    QCOMPARE(shownText(control, &fits), text);
    // The status line wraps; buttons must show their whole caption.
    QVERIFY2(fits || control == window.status, qPrintable(text));
}

// Each message takes two rows, one for the caption and one for the text; both repeat the same
// action, and the end of the tag decides which part is compared.
void TestLanguageWindows::messages_data()
{
    QTest::addColumn<QString>("text");
    addRow("empty search: caption", "提示", "Note");
    addRow("empty search: text", "请输入要查询元器件关键字！", "Please enter a keyword to search for!");
    addRow("upgrade: caption", "系统提示", "System notice");
    addRow("upgrade: text", "发现新版本程序文件！现在就去升级吗？",
           "A new version of the program is available! Upgrade now?");
}

void TestLanguageWindows::messages()
{
    QFETCH(QString, text);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag.startsWith("empty search")) {
        main->searchText->clear();
        QTest::mouseClick(main->searchButton, Qt::LeftButton);
    } else {
        // Setting the announced version by hand lets versionStep() reach its question without
        // fetching anything first.
        main->state().announcedVersion = QStringLiteral("9.9.9.9");
        versionStep(main.get(), main->state());
    }
    // Exactly one message must have been recorded, which also makes front() valid in the
    // comparison after it.
    QCOMPARE(fx->boxes.size(), 1);
    QCOMPARE(tag.endsWith("caption") ? fx->boxes.front().caption : fx->boxes.front().text, text);
}

void TestLanguageWindows::standardButtons()
{
    // Qt's own texts follow the same choice.
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(),
             Chinese ? QStringLiteral("取消") : QStringLiteral("Cancel"));
}

QTEST_MAIN(TestLanguageWindows)
#include "tst_language_windows.moc"
