// The grid's copy keys and context menu on the real main window: Ctrl+C copies the selected row with the
// titles, the menu copies the code, the type or the row, exports every row of the result as CSV (whole or
// not at all) and opens the datasheet search for the type. Values are copied as text, markup literal.
#include "AppFixture.h"
#include "common/Settings.h"
#include "dataset/DataSetModel.h"
#include "platform/Dialogs.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const std::vector<Row> kComponents = {
    {"1A", "BC846A", "NPN三极管", "<b>65V</b>\tIc", "SOT-23", "NXP", "", "-", "-"},
    {"1AM", "MMBT3904", "NPN三极管", "40V, \"fast\"", "SOT-23", "ON", "", "-", "-"},
    {"1A4", "A&B 1", "测试", "5V", "SC-70", "DIO", "", "-", "-"},
};
const QString kTitles = "元器件代码\t类型\t功能\t描述\t封装\t生产厂家\n";

} // namespace

class TestResultActions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ctrlCCopiesTheSelectedRowWithTitles();
    void menuCopies_data();
    void menuCopies();
    void exportWritesEveryRow();
    void exportToAFolderThatCannotBeWritten();
    void datasheetSearchOpensTheSetAddress();

private:
    void search(const QString &text);
    // Right-clicks the grid's row and clicks the menu entry.
    void choose(int row, const char *action);
    // Answers the next file dialog with `path`.
    void answerFileDialog(const QString &path);
    std::unique_ptr<App_fixture> fx;
    std::unique_ptr<Tmainf> w;
};

void TestResultActions::init()
{
    fx = std::make_unique<App_fixture>();
    fx->writeSearchTables(kComponents);
    fx->activate();
    w = std::make_unique<Tmainf>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QApplication::clipboard()->clear();
}

void TestResultActions::cleanup()
{
    Dialogs::setFileHandler({});
    w.reset();
    fx.reset();
}

void TestResultActions::search(const QString &text)
{
    w->searchMode->setCurrentIndex(5); // the description contains the text
    w->searchText->clear();
    QTest::keyClicks(w->searchText, text);
    QTest::mouseClick(w->searchButton, Qt::LeftButton);
}

void TestResultActions::choose(int row, const char *action)
{
    const QRect cell = w->grid->visualRect(w->resultModel->index(row, 0));
    QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, cell.center());
    // The context-menu request a right click makes (the offscreen platform makes none of its own).
    QContextMenuEvent request(QContextMenuEvent::Mouse, cell.center(),
                              w->grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(w->grid->viewport(), &request);
    auto *menu = w->grid->findChild<QMenu *>("resultMenu");
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QAction *entry = menu->findChild<QAction *>(action);
    QVERIFY(entry && entry->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

void TestResultActions::answerFileDialog(const QString &path)
{
    // Asked for a file to write, answered with `path` (cleanup() restores the real dialog).
    Dialogs::setFileHandler([path](Dialogs::FileMode mode, const QString &, const QString &) {
        return mode == Dialogs::FileMode::Save ? path : QString();
    });
}

void TestResultActions::ctrlCCopiesTheSelectedRowWithTitles()
{
    search("V");
    QCOMPARE(w->resultModel->rowCount(), 3);
    w->grid->setFocus();
    QTest::keyClick(w->grid, Qt::Key_Down);
    QTest::keySequence(w->grid, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(),
             kTitles + "1AM\tMMBT3904\tNPN三极管\t40V, \"fast\"\tSOT-23\tON\n");
}

void TestResultActions::menuCopies_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("copied");
    QTest::newRow("the code") << "copyCode"
                              << "1A";
    QTest::newRow("the type") << "copyType"
                              << "BC846A";
    QTest::newRow("the row: markup literal, a tab inside a value a blank")
        << "copyRow" << kTitles + "1A\tBC846A\tNPN三极管\t<b>65V</b> Ic\tSOT-23\tNXP\n";
}

void TestResultActions::menuCopies()
{
    QFETCH(QString, action);
    QFETCH(QString, copied);
    search("V");
    choose(0, action.toLatin1().constData());
    QTRY_COMPARE(QApplication::clipboard()->text(), copied);
}

void TestResultActions::exportWritesEveryRow()
{
    search("V");
    QTemporaryDir out;
    const QString path = out.filePath("result.csv");
    answerFileDialog(path);
    choose(2, "exportCsv");
    QTRY_VERIFY(QFile::exists(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("元器件代码,类型,功能,描述,封装,生产厂家\n"
                            "\"1A\",\"BC846A\",\"NPN三极管\",\"<b>65V</b>\tIc\",\"SOT-23\",\"NXP\"\n"
                            "\"1AM\",\"MMBT3904\",\"NPN三极管\",\"40V, \"\"fast\"\"\",\"SOT-23\",\"ON\"\n"
                            "\"1A4\",\"A&B 1\",\"测试\",\"5V\",\"SC-70\",\"DIO\"\n"));
    // Nothing left beside it.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"result.csv"});
    QVERIFY(fx->boxes.isEmpty());
}

void TestResultActions::exportToAFolderThatCannotBeWritten()
{
    search("V");
    QTemporaryDir out;
    const QString path = out.filePath("missing/result.csv");
    answerFileDialog(path);
    choose(0, "exportCsv");
    QTRY_COMPARE(fx->boxes.size(), 1);
    QCOMPARE(fx->boxes[0].kind, Dialogs::Kind::Warning);
    QVERIFY2(fx->boxes[0].text.startsWith("无法写入 " + QDir::toNativeSeparators(path)),
             qPrintable(fx->boxes[0].text));
    QVERIFY(!QFile::exists(path));
}

void TestResultActions::datasheetSearchOpensTheSetAddress()
{
    appSettings().datasheetSearchUrl = "https://parts.example/find?t=%1&kind=pdf";
    search("V");
    choose(2, "searchDatasheet");
    QTRY_COMPARE(fx->opened.size(), 1);
    QCOMPARE(fx->opened[0].toString(QUrl::FullyEncoded),
             QStringLiteral("https://parts.example/find?t=A%26B%201&kind=pdf"));
    // Only http and https are opened.
    appSettings().datasheetSearchUrl = "file:///etc/%1";
    choose(2, "searchDatasheet");
    QTest::qWait(50);
    QCOMPARE(fx->opened.size(), 1);
}

QTEST_MAIN(TestResultActions)
#include "tst_result_actions.moc"
