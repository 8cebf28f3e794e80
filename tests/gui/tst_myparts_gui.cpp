// The user's parts on the real main window: found by every search beside the data file's rows, marked in
// the grid and the details, added from the grid's context menu and from an empty result, edited and
// removed with a confirmation, and a change of another copy (a second store on the same file) seen at the
// next search. A damaged store is reported once, and the data file is still searched.
#include "AppFixture.h"
#include "MarkingImages.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetModel.h"
#include "myparts/MyPartsPath.h"
#include "myparts/PartsCsv.h"
#include "myparts/SqlitePartStore.h"
#include "mypartsui/MyPartsWindow.h"
#include "mypartsui/PartDialog.h"
#include "photo/PhotoInput.h"
#include "photo/PhotoIntake.h"
#include "photo/PhotoView.h"
#include "photo/PhotoWindow.h"
#include "photo/ReadingService.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Finds, adds, edits, removes, imports and exports the user's parts through a real Tmainf whose
// data file holds these three rows. The codes are close to those the tests add: 1AM beside 1am, W1
// beside W2. That way a result shows both sources and their order. The first row alone has 40V in
// its description, and the third differs from the others in function and case, so it drops out of
// those searches.
const std::vector<Row> kComponents = {
    {"1AM", "MMBT3904", "NPN三极管", "NPN 40V", "SOT-23", "NXP", "A", "-", "-"},
    {"1AM6", "BC846", "NPN三极管", "NPN 65V", "SOT-23", "NXP", "", "-", "-"},
    {"W1", "BAT54", "肖特基二极管", "30V", "SOD-123", "NXP", "", "-", "-"},
};

// The smart search is the seventh entry of the mode list, index 6.
constexpr int kSmartMode = 6;
// Not an index of the mode list: search() presses the whole-table button for it.
constexpr int kAllData = -1;

// Function, case and maker equal those of data rows, so a search by one of them finds both kinds.
// The id and the version are not set here.
myparts::Part part(const QString &code, const QString &type, const QString &description = {})
{
    myparts::Part p;
    p.code = code;
    p.type = type;
    p.function = QStringLiteral("NPN三极管");
    p.description = description;
    p.caseName = QStringLiteral("SOT-23");
    p.maker = QStringLiteral("NXP");
    return p;
}

} // namespace

// Each test has a window and, on demand, a second store on the same parts file, which plays
// another running copy of the program: what it writes must show up in the window, and what the
// window writes is read back through it. Edit dialogs are modal, so their answer is queued with
// answerDialog() before the step that opens them; that step returns once the dialog is closed.
class TestMyPartsGui : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyModeFindsTheParts_data();
    void everyModeFindsTheParts();
    void markedInTheGridAndTheDetails();
    void addFromTheGridsContextMenu();
    void editAndRemoveWithConfirmation();
    void emptyResultOffersToAdd();
    void anotherCopysChangeAtTheNextSearch();
    void windowFromTheButtonAndTheShortcut();
    void damagedStoreIsReportedOnce();
    void importCsvThroughTheWindow();
    void badCsvImportsNothing();
    void exportCsvThroughTheWindow();
    void addAReadingOfThePhotoWindow();

private:
    void search(int mode, const QString &text);
    // "code|data" or "code|mine" per grid row.
    QStringList shown() const;
    // Returns null if no menu appears. Its pointer is good until the next call, which deletes the
    // menus before it.
    QMenu *gridMenu(int row);
    // Answers the next file dialog with `path`.
    void answerFileDialog(const QString &path);
    // Runs `fill` on the edit dialog once it is shown, then presses OK.
    void answerDialog(const std::function<void(PartDialog &)> &fill);
    myparts::SqlitePartStore &otherCopy();
    MyPartsWindow *openWindow();

    std::unique_ptr<App_fixture> fx;
    std::unique_ptr<Tmainf> w;
    std::unique_ptr<myparts::SqlitePartStore> other_;
    // Set when answerDialog() meets a PartDialog, so a test can tell that one was opened at all.
    // It stays true until reset: a test that checks a second dialog must clear it first.
    bool dialogSeen_ = false;
};

// The fixture's files are written and activated before the window is created, since start-up reads
// them.
void TestMyPartsGui::init()
{
    fx = std::make_unique<App_fixture>();
    fx->writeSearchTables(kComponents);
    fx->activate();
    w = std::make_unique<Tmainf>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    dialogSeen_ = false;
}

// The file handler is global and would otherwise answer dialogs of the next test. The second store
// and the window go before the fixture, because both work on files in its folder.
void TestMyPartsGui::cleanup()
{
    Dialogs::setFileHandler({});
    other_.reset();
    w.reset();
    fx.reset();
}

// Opened at the first call and kept until cleanup(). A test that never asks for it, such as
// damagedStoreIsReportedOnce(), works with the window's store alone.
myparts::SqlitePartStore &TestMyPartsGui::otherCopy()
{
    if (!other_)
        other_ = std::make_unique<myparts::SqlitePartStore>(myparts::myPartsPath(fx->dir()));
    return *other_;
}

void TestMyPartsGui::search(int mode, const QString &text)
{
    // `text` is ignored here, as the whole table has no search text.
    if (mode == kAllData) {
        QTest::mouseClick(w->allDataButton, Qt::LeftButton);
        return;
    }
    w->searchMode->setCurrentIndex(mode);
    // Typed as one text: key clicks take Latin-1 only.
    w->searchText->setText(text);
    QTest::mouseClick(w->searchButton, Qt::LeftButton);
}

// For the code 1AM a row of the data file gives "1AM|data" and a part of the user's "1AM|mine". A
// role without a value reads as false, so it counts as a data row.
QStringList TestMyPartsGui::shown() const
{
    QStringList rows;
    for (int row = 0; row < w->resultModel->rowCount(); ++row)
        rows << w->resultModel->index(row, 0).data().toString() +
                    (w->resultModel->index(row, 0).data(DataSetModel::CompanionRole).toBool() ? u"|mine"_qs
                                                                                              : u"|data"_qs);
    return rows;
}

// Sends the grid's own request signal for the middle of the row's first cell, which avoids the
// platform's handling of a right click. The signal's handler has to return with the menu still
// open, because the caller looks up its actions and triggers them afterwards.
QMenu *TestMyPartsGui::gridMenu(int row)
{
    // The menu of an earlier request, still open: an action's trigger() does not close it.
    qDeleteAll(w->grid->findChildren<QMenu *>(QStringLiteral("gridMenu")));
    const QRect cell = w->grid->visualRect(w->resultModel->index(row, 0));
    emit w->grid->customContextMenuRequested(cell.center());
    QMenu *menu = w->grid->findChild<QMenu *>(QStringLiteral("gridMenu"));
    return menu && QTest::qWaitForWindowExposed(menu) ? menu : nullptr;
}

// The timer runs in the event loop of the modal dialog, while the caller is still inside the click
// or trigger that opened it. So this must be called before that step. Variables that `fill` takes
// by reference stay alive, since the caller waits. Without a dialog the timer finds nothing and
// dialogSeen_ stays false.
void TestMyPartsGui::answerDialog(const std::function<void(PartDialog &)> &fill)
{
    QTimer::singleShot(0, this, [this, fill] {
        // A modal window of another type gives null here and is left alone.
        auto *dialog = qobject_cast<PartDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialogSeen_ = true;
        // A check failing inside `fill` returns from `fill` alone: OK is still pressed, so the
        // dialog does not hang the test.
        fill(*dialog);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        // A refused part leaves the dialog open: close it so that the test goes on and fails.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// The parts 1am and W2 are added by the test itself; each row lists what must be shown, in order.
void TestMyPartsGui::everyModeFindsTheParts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");

    // Both codes are equal once letter case is ignored. In this mode the data file's rows come
    // first, whatever the match.
    QTest::newRow("1 code, letter case folded: data first")
        << 0 << "1am" << QStringList{"1AM|data", "1am|mine"};
    QTest::newRow("2 type") << 1 << "MINE3904" << QStringList{"1am|mine"};
    QTest::newRow("3 function") << 2 << "NPN三极管"
                                << QStringList{"1AM|data", "1AM6|data", "1am|mine", "W2|mine"};
    // W1 is in a SOD-123 case and stays out, while both parts have the SOT-23 of part().
    QTest::newRow("4 case") << 3 << "sot-23" << QStringList{"1AM|data", "1AM6|data", "1am|mine", "W2|mine"};
    QTest::newRow("5 maker") << 4 << "NXP"
                             << QStringList{"1AM|data", "1AM6|data", "W1|data", "1am|mine", "W2|mine"};
    QTest::newRow("6 description contains") << 5 << "40V" << QStringList{"1AM|data", "1am|mine"};
    // The reverse of the other modes: both 1am and 1AM match the whole code, and within that rank
    // the part leads. 1AM6 merely begins with the text and comes last.
    QTest::newRow("7 smart: the part first within its rank")
        << kSmartMode << "1AM" << QStringList{"1am|mine", "1AM|data", "1AM6|data"};
    // One differing character is no match, though W1 and W2 are both that near.
    QTest::newRow("7 smart: a part one character away") << kSmartMode << "W3" << QStringList{};
    // Without its last letter the text is W2, so the part is found; W1 would need a changed
    // character as well.
    QTest::newRow("7 smart: dropped letter") << kSmartMode << "W2X" << QStringList{"W2|mine"};
    QTest::newRow("all data: the parts after the rows")
        << kAllData << "" << QStringList{"1AM|data", "1AM6|data", "W1|data", "1am|mine", "W2|mine"};
}

void TestMyPartsGui::everyModeFindsTheParts()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    // The window is already open when the second store adds these, so each data row also checks
    // that a search reads the store afresh.
    otherCopy().add(part(QStringLiteral("1am"), QStringLiteral("MINE3904"), QStringLiteral("my 40V")));
    otherCopy().add(part(QStringLiteral("W2"), QStringLiteral("MINE54")));
    search(mode, text);
    // value(0) gives a default box if the list is empty, where [0] would be out of range.
    QVERIFY2(fx->boxes.isEmpty(), qPrintable(fx->boxes.value(0).text));
    QCOMPARE(shown(), rows);
    // The count in the title covers both sources: 2 for the first data row, 5 for the whole table.
    QCOMPARE(w->detailPanel->title(), QStringLiteral("元器件详细信息-当前 %1 条数据").arg(rows.size()));
}

void TestMyPartsGui::markedInTheGridAndTheDetails()
{
    // The same code as the data row, so one search shows a marked and an unmarked row side by
    // side.
    otherCopy().add(part(QStringLiteral("1AM"), QStringLiteral("MINE3904")));
    search(0, QStringLiteral("1AM"));
    QCOMPARE(shown(), (QStringList{"1AM|data", "1AM|mine"}));

    const QModelIndex mine = w->resultModel->index(1, 1);
    QCOMPARE(mine.data(Qt::ToolTipRole).toString(), QStringLiteral("我的元件"));
    // The colour says nothing to a screen reader, so the mark is also added to the cell's
    // accessible text. The data row below has no such text and is read as displayed.
    QCOMPARE(mine.data(Qt::AccessibleTextRole).toString(), QStringLiteral("MINE3904 (我的元件)"));
    QVERIFY(!w->resultModel->index(0, 1).data(Qt::AccessibleTextRole).isValid());

    // Drawn: the part's row in the mark's colour beside the text, the file's row (not current) white.
    const QColor markColor = mine.data(Qt::BackgroundRole).value<QColor>();
    QVERIFY(markColor.isValid());
    // Column 3 is the description, empty for the part and short for the data row, so a pixel near
    // the right edge of the cell is background and not a letter.
    const auto colourAt = [this](int row) {
        const QRect cell = w->grid->visualRect(w->resultModel->index(row, 3));
        const QImage shot = w->grid->viewport()->grab(cell).toImage();
        return shot.pixelColor(shot.width() - 3, shot.height() / 2);
    };
    // Taken while the data row is current. After the key press the part is current and the data
    // row is sampled: each is measured while not current, as the highlight would hide its own
    // colour.
    QCOMPARE(colourAt(1), markColor);
    w->grid->setFocus();
    QTest::keyClick(w->grid, Qt::Key_Down);
    // RecNo() counts from 0, so 1 is the second row. The data set follows the grid's current row,
    // and the details follow the data set.
    QTRY_COMPARE(w->components->RecNo(), 1);
    QCOMPARE(colourAt(0), QColor(Qt::white));

    // The details' mark: shown on the part, beside the code and clear of every control of the panel.
    QLabel *mark = w->detailPanel->findChild<QLabel *>(QStringLiteral("myPartMark"));
    QVERIFY(mark);
    QTRY_VERIFY(mark->isVisible());
    QCOMPARE(mark->text(), QStringLiteral("我的元件"));
    // Direct children alone, as their geometry shares the panel's coordinates with the mark. The
    // offer button is left out of the comparison.
    for (QWidget *control : w->detailPanel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control != mark && control->isVisible() &&
            control->objectName() != QLatin1String("offerAddButton"))
            QVERIFY2(!control->geometry().intersects(mark->geometry()), qPrintable(control->objectName()));
    }
    QVERIFY(w->detailPanel->rect().contains(mark->geometry()));
    const QImage panel = w->detailPanel->grab(mark->geometry()).toImage();
    // A pixel just inside the corner, clear of the text, must have the grid's mark colour.
    QCOMPARE(panel.pixelColor(1, 1), markColor);
    // Showing the mark must not move or shrink the code beside it.
    QCOMPARE(w->partCode->geometry(), QRect(111, 38, 166, 17));
    QCOMPARE(w->partType->text(), QStringLiteral("MINE3904"));

    QTest::keyClick(w->grid, Qt::Key_Up);
    // Back on the data file's row, the mark has to disappear.
    QTRY_VERIFY(!mark->isVisible());
}

void TestMyPartsGui::addFromTheGridsContextMenu()
{
    search(0, QStringLiteral("W1"));
    QCOMPARE(shown(), QStringList{"W1|data"});
    QMenu *menu = gridMenu(0);
    QVERIFY(menu);
    // A row of the file can only be added, not edited.
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("editMyPart")) == nullptr);
    QAction *add = menu->findChild<QAction *>(QStringLiteral("addToMyParts"));
    QVERIFY(add);
    QCOMPARE(add->text(), QStringLiteral("添加到我的元件…"));
    QString prefilledType;
    // Queued before the trigger, which does not return until the dialog is closed.
    answerDialog([&](PartDialog &dialog) {
        prefilledType = dialog.findChild<QLineEdit *>(QStringLiteral("Type"))->text();
        QLineEdit *code = dialog.findChild<QLineEdit *>(QStringLiteral("SMD_code"));
        // The blanks are there to be trimmed: the part is stored as "w1", which the search for W1
        // still shown also finds.
        code->setText(QStringLiteral("  w1  "));
        dialog.findChild<QLineEdit *>(QStringLiteral("Type"))->setText(QStringLiteral("MY-BAT54"));
    });
    add->trigger();
    QVERIFY(dialogSeen_);
    QCOMPARE(prefilledType, QStringLiteral("BAT54"));
    // The search ran again at once: the part beside the row, its code trimmed.
    QCOMPARE(shown(), (QStringList{"W1|data", "w1|mine"}));
    QCOMPARE(w->resultModel->index(1, 1).data().toString(), QStringLiteral("MY-BAT54"));
    // A type matches as a whole and in any letter case. MY-BAT54 is found, while the data row's
    // BAT54 is not, although its type is contained in the text.
    search(1, QStringLiteral("my-bat54"));
    QCOMPARE(shown(), QStringList{"w1|mine"});
}

void TestMyPartsGui::editAndRemoveWithConfirmation()
{
    otherCopy().add(part(QStringLiteral("ZZ9"), QStringLiteral("OLDTYPE")));
    search(0, QStringLiteral("ZZ9"));
    QCOMPARE(shown(), QStringList{"ZZ9|mine"});

    QMenu *menu = gridMenu(0);
    QVERIFY(menu);
    QAction *edit = menu->findChild<QAction *>(QStringLiteral("editMyPart"));
    QVERIFY(edit);
    answerDialog([](PartDialog &dialog) {
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Type"))->text(), QStringLiteral("OLDTYPE"));
        dialog.findChild<QLineEdit *>(QStringLiteral("Type"))->setText(QStringLiteral("NEWTYPE"));
    });
    edit->trigger();
    QVERIFY(dialogSeen_);
    // No search is made between: the edit itself must refresh both the grid and the details.
    QCOMPARE(w->resultModel->index(0, 1).data().toString(), QStringLiteral("NEWTYPE"));
    QCOMPARE(w->partType->text(), QStringLiteral("NEWTYPE"));

    // Remove, answered No: the confirmation names the part, and it stays.
    fx->answer = Dialogs::Answer::No;
    // The menu is requested anew, since the pointer from before belongs to a menu that this call
    // deletes.
    menu = gridMenu(0);
    menu->findChild<QAction *>(QStringLiteral("removeMyPart"))->trigger();
    QCOMPARE(fx->boxes.size(), 1);
    QCOMPARE(fx->boxes[0].kind, Dialogs::Kind::Question);
    // The confirmation shows the type as edited above, not the one the part was added with.
    QCOMPARE(fx->boxes[0].text, QStringLiteral("删除我的元件“ZZ9”（NEWTYPE）？"));
    QCOMPARE(shown(), QStringList{"ZZ9|mine"});

    fx->answer = Dialogs::Answer::Yes;
    menu = gridMenu(0);
    menu->findChild<QAction *>(QStringLiteral("removeMyPart"))->trigger();
    // The boxes add up over the test: the second one is this removal's question.
    QCOMPARE(fx->boxes.size(), 2);
    QCOMPARE(shown(), QStringList{});
    // Checked in the store as well, as a row missing from the grid alone would not prove the
    // removal.
    QVERIFY(otherCopy().all().empty());
}

void TestMyPartsGui::emptyResultOffersToAdd()
{
    QPushButton *offer = w->detailPanel->findChild<QPushButton *>(QStringLiteral("offerAddButton"));
    QVERIFY(offer);
    QVERIFY(!offer->isVisible());
    // The blanks around the text must appear neither in the button's text nor in the dialog's code
    // field.
    search(0, QStringLiteral(" Q7X "));
    QCOMPARE(shown(), QStringList{});
    QVERIFY(offer->isVisible());
    QCOMPARE(offer->text(), QStringLiteral("把“Q7X”添加到我的元件…"));
    QVERIFY(fx->boxes.isEmpty());
    answerDialog([](PartDialog &dialog) {
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("SMD_code"))->text(), QStringLiteral("Q7X"));
    });
    QTest::mouseClick(offer, Qt::LeftButton);
    QVERIFY(dialogSeen_);
    // Saving runs the search again, which now has a hit, and so the offer is withdrawn.
    QCOMPARE(shown(), QStringList{"Q7X|mine"});
    QVERIFY(!offer->isVisible());

    // The code is required: the dialog says so and stays open.
    search(0, QStringLiteral("NOPE"));
    QString problem;
    answerDialog([&](PartDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("SMD_code"))->setText(QStringLiteral("   "));
        QTimer::singleShot(0, &dialog,
                           [&] { problem = dialog.findChild<QLabel *>(QStringLiteral("problem"))->text(); });
    });
    QTest::mouseClick(offer, Qt::LeftButton);
    // A code of blanks counts as none, so nothing was stored: the search stays empty, and the
    // store still holds just the Q7X from above.
    QCOMPARE(shown(), QStringList{});
    QCOMPARE(otherCopy().all().size(), size_t(1));
}

// Nothing tells the window about the other copy's change, so the store is read again at every
// search, for an added part and for a removed one alike.
void TestMyPartsGui::anotherCopysChangeAtTheNextSearch()
{
    search(0, QStringLiteral("K5"));
    QCOMPARE(shown(), QStringList{});
    otherCopy().add(part(QStringLiteral("K5"), QStringLiteral("FROM-ANOTHER-COPY")));
    search(0, QStringLiteral("K5"));
    QCOMPARE(shown(), QStringList{"K5|mine"});
    // Read back first, because remove() takes the id and the version of the part as stored.
    const myparts::Part stored = otherCopy().all().front();
    otherCopy().remove(stored.id, stored.version);
    search(0, QStringLiteral("K5"));
    QCOMPARE(shown(), QStringList{});
}

void TestMyPartsGui::windowFromTheButtonAndTheShortcut()
{
    QPushButton *button = w->searchBar->findChild<QPushButton *>(QStringLiteral("myPartsButton"));
    QVERIFY(button);
    QVERIFY(button->isVisible());
    // Beside the photo button, clear of the search text, the photo button and the search button.
    QCOMPARE(button->geometry(), QRect(442, 44, 23, 21));
    // The casts give the list one common type, as the controls are of different classes.
    for (QWidget *control : {static_cast<QWidget *>(w->searchText), static_cast<QWidget *>(w->photoButton),
                             static_cast<QWidget *>(w->searchButton)})
        QVERIFY2(!control->geometry().intersects(button->geometry()), qPrintable(control->objectName()));
    QCOMPARE(button->toolTip(), QStringLiteral("我的元件（Ctrl+M）"));

    otherCopy().add(part(QStringLiteral("A1"), QStringLiteral("ALPHA")));
    otherCopy().add(part(QStringLiteral("B2"), QStringLiteral("BETA")));
    QTest::mouseClick(button, Qt::LeftButton);
    auto *window = w->findChild<MyPartsWindow *>(QStringLiteral("myPartsWindow"));
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    auto *table = window->findChild<QTableView *>(QStringLiteral("parts"));
    QCOMPARE(table->model()->rowCount(), 2);
    // Matches "BETA" in any letter case and as a part of the value, so one of the two parts is
    // left.
    QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("filter")), QStringLiteral("bet"));
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("B2"));

    // Closing hides the window and does not destroy it: the same pointer is used again below,
    // after the shortcut.
    window->close();
    QVERIFY(!window->isVisible());
    // The shortcut belongs to the main window, which must be active to receive it.
    w->activateWindow();
    QTest::keySequence(w.get(), QKeySequence(Qt::CTRL | Qt::Key_M));
    QTRY_VERIFY(window->isVisible());
}

// Three searches in different modes meet the same damaged file, and the count of boxes must stay
// at 1, or the user would have to dismiss an error at each search. The data file's rows appear
// every time without the parts.
void TestMyPartsGui::damagedStoreIsReportedOnce()
{
    // A run of x has no SQLite header, so the file cannot be opened as a database. It is written
    // before the first search.
    fx->writeRaw(QStringLiteral("my-parts.sqlite"), QByteArray(8192, 'x'));
    search(0, QStringLiteral("1AM"));
    QCOMPARE(shown(), QStringList{"1AM|data"});
    QCOMPARE(fx->boxes.size(), 1);
    QCOMPARE(fx->boxes[0].kind, Dialogs::Kind::Error);
    search(kSmartMode, QStringLiteral("1AM"));
    search(kAllData, QString());
    QCOMPARE(shown(), (QStringList{"1AM|data", "1AM6|data", "W1|data"}));
    QCOMPARE(fx->boxes.size(), 1);
    // Confirms that the file damaged above is the one the program uses for its parts.
    QCOMPARE(fx->dir() + QStringLiteral("my-parts.sqlite"), myparts::myPartsPath(fx->dir()));
}

// Returns null if the window is missing or not shown, which callers must check. It is a child of
// the main window, so the caller does not delete it.
MyPartsWindow *TestMyPartsGui::openWindow()
{
    QTest::mouseClick(w->searchBar->findChild<QPushButton *>(QStringLiteral("myPartsButton")),
                      Qt::LeftButton);
    auto *window = w->findChild<MyPartsWindow *>(QStringLiteral("myPartsWindow"));
    return window && QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

// The handler ignores what kind of file is asked for and keeps answering until it is replaced, so
// a test that needs a second path calls this again.
void TestMyPartsGui::answerFileDialog(const QString &path)
{
    // Asked for a file to read or to write, answered with `path` (cleanup() restores the real dialog).
    Dialogs::setFileHandler([path](Dialogs::FileMode, const QString &, const QString &) { return path; });
}

void TestMyPartsGui::importCsvThroughTheWindow()
{
    otherCopy().add(part(QStringLiteral("K1"), QStringLiteral("KEPT")));
    // An empty result for Q9 is on display while the import runs, so the refreshed search can be
    // told from the old one.
    search(0, QStringLiteral("Q9"));
    QCOMPARE(shown(), QStringList{});
    // The data columns alone, in another order and letter case; one row equal to a stored part.
    const QString csv = fx->dir() + QStringLiteral("parts.csv");
    // Columns are found by their header names. The quoted field holds a comma and doubled quotes
    // and must be read as QTYPE, "new". The second line equals K1 in the store and is skipped,
    // which gives the message one added and one skipped.
    fx->writeRaw(QStringLiteral("parts.csv"),
                 QStringLiteral("type,SMD_code,Function,Short_description,Case,mnf,Pinout,SCH,st\r\n"
                                "\"QTYPE, \"\"new\"\"\",Q9,NPN三极管,,SOT-23,NXP,,,\r\n"
                                "KEPT,K1,NPN三极管,,SOT-23,NXP,,,\r\n")
                     .toUtf8());
    MyPartsWindow *window = openWindow();
    QVERIFY(window);
    answerFileDialog(csv);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("importCsv")), Qt::LeftButton);
    QCOMPARE(fx->boxes.size(), 1);
    QCOMPARE(fx->boxes[0].kind, Dialogs::Kind::Message);
    QCOMPARE(fx->boxes[0].text, QStringLiteral("已添加 1 个元件，跳过 1 个与已有元件相同的元件。"));
    // The search shown ran again at once, and the window lists the new part.
    QCOMPARE(shown(), QStringList{"Q9|mine"});
    QCOMPARE(w->resultModel->index(0, 1).data().toString(), QStringLiteral("QTYPE, \"new\""));
    // The part kept and the part imported.
    QCOMPARE(window->findChild<QTableView *>(QStringLiteral("parts"))->model()->rowCount(), 2);
    search(0, QStringLiteral("K1"));
    QCOMPARE(shown(), QStringList{"K1|mine"});
    const std::vector<myparts::Part> stored = otherCopy().all();
    QCOMPARE(stored.size(), size_t(2));
    // The new part comes after the older one and records that it was imported.
    QCOMPARE(stored[1].origin, myparts::Origin::Import);
}

// An import is all or nothing. Otherwise, after correcting the file, the user would not know which
// lines had already been taken.
void TestMyPartsGui::badCsvImportsNothing()
{
    // Good lines around a short one: the short line named, and nothing of the good ones stored.
    fx->writeRaw(QStringLiteral("bad.csv"),
                 QByteArray("SMD_code,Type,Function,Short_description,Case,mnf,Pinout,SCH,st\n"
                            "A1,T,F,D,C,M,,,\nA2,T,F\nA3,T,F,D,C,M,,,\n"));
    MyPartsWindow *window = openWindow();
    QVERIFY(window);
    answerFileDialog(fx->dir() + QStringLiteral("bad.csv"));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("importCsv")), Qt::LeftButton);
    QCOMPARE(fx->boxes.size(), 1);
    QCOMPARE(fx->boxes[0].kind, Dialogs::Kind::Warning);
    QVERIFY2(fx->boxes[0].text.contains(QStringLiteral("没有导入任何元件")), qPrintable(fx->boxes[0].text));
    QVERIFY2(fx->boxes[0].text.contains(QStringLiteral("第 3 行：")), qPrintable(fx->boxes[0].text));
    QVERIFY2(!fx->boxes[0].text.contains(QStringLiteral("第 2 行")), qPrintable(fx->boxes[0].text));
    QVERIFY(otherCopy().all().empty());
    search(0, QStringLiteral("A1"));
    QCOMPARE(shown(), QStringList{});
}

void TestMyPartsGui::exportCsvThroughTheWindow()
{
    // Values that break a careless CSV writer: a comma and quotes in the type, a line break in the
    // description, and below a note that looks like markup.
    myparts::Part photographed =
        part(QStringLiteral("P1"), QStringLiteral("PT, \"1\""), QStringLiteral("行一\n行二"));
    photographed.origin = myparts::Origin::Photo;
    photographed.note = QStringLiteral("<b>not markup</b>");
    QImage crop(24, 12, QImage::Format_RGB32);
    crop.fill(Qt::darkGray);
    // The buffer writes straight into the part's photo field, so the image must be saved before
    // the part is added to the store.
    QBuffer png(&photographed.photoPng);
    png.open(QIODevice::WriteOnly);
    QVERIFY(crop.save(&png, "PNG"));
    otherCopy().add(photographed);
    otherCopy().add(part(QStringLiteral("P2"), QStringLiteral("PLAIN")));
    MyPartsWindow *window = openWindow();
    QVERIFY(window);
    auto *exportButton = window->findChild<QPushButton *>(QStringLiteral("exportCsv"));

    // Every field of every part, the photo included, comes back from the file written.
    const QString csv = fx->dir() + QStringLiteral("exported.csv");
    answerFileDialog(csv);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    QCOMPARE(fx->boxes.size(), 0);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Read back with the program's own CSV reader, so the test asks that nothing is lost and does
    // not fix the exact text of the file.
    const myparts::PartsFromCsv read = myparts::readPartsCsv(file.readAll());
    QVERIFY(read.problems.empty());
    const std::vector<myparts::Part> stored = otherCopy().all();
    QCOMPARE(read.parts.size(), stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        // Goes through the table of fields by member pointer, so a field added to that table is
        // compared without a change here.
        for (const myparts::PartField &field : myparts::kFieldLimits)
            QCOMPARE(read.parts[i].*field.member, stored[i].*field.member);
        QCOMPARE(read.parts[i].origin, stored[i].origin);
        QCOMPARE(read.parts[i].added, stored[i].added);
    }
    // Compared with the bytes made above: the image must come back unchanged, byte for byte.
    QCOMPARE(read.parts[0].photoPng, photographed.photoPng);
    QVERIFY(read.parts[1].photoPng.isEmpty());

    // A folder that is not there: said in a warning, and nothing written.
    const QString nowhere = fx->dir() + QStringLiteral("missing/exported.csv");
    answerFileDialog(nowhere);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    // The first box of this test, as the successful export showed none.
    QCOMPARE(fx->boxes.size(), 1);
    QCOMPARE(fx->boxes[0].kind, Dialogs::Kind::Warning);
    QVERIFY(!QFile::exists(nowhere));
}

void TestMyPartsGui::addAReadingOfThePhotoWindow()
{
    // A fixed seed and the clean difficulty draw the same marking on each run.
    const markings::Marking drawn = markings::generate(7, markings::Difficulty::Clean);
    PhotoIntake *intake = w->findChild<PhotoIntake *>();
    QVERIFY(intake);
    PhotoWindow &window = intake->photoWindow();
    window.open(PhotoInput{{}, drawn.image});
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Under emulation and sanitizers a reading takes many times longer than natively.
    QTRY_VERIFY_WITH_TIMEOUT(!window.service->busy(), 180000);
    QVERIFY2(window.readingList->count() > 0, qPrintable(window.status->text()));
    QVERIFY(window.addAsPartButton->isVisible());
    QVERIFY(window.addAsPartButton->isEnabled());
    QCOMPARE(window.addAsPartButton->text(), QStringLiteral("作为我的元件添加…"));
    auto *fromMenu = window.readingList->findChild<QAction *>(QStringLiteral("addAsMyPart"));
    QVERIFY(fromMenu);
    // Finding the action as a child does not show that the list offers it; being among the list's
    // actions does.
    QVERIFY(window.readingList->actions().contains(fromMenu));

    // The second reading, if any: the one current is the one added.
    window.readingList->setCurrentRow(window.readingList->count() - 1);
    const QString reading = window.readingList->currentItem()->data(Qt::UserRole).toString();
    // A box of the user's: the part keeps what it holds.
    const QRect box = QRect(QPoint(0, 0), drawn.image.size()).adjusted(4, 3, -5, -2);
    window.view->setBox(box);
    // Reading is stopped before the row is chosen again, so the list does not change while the
    // dialog is being answered.
    window.stopReading();
    window.readingList->setCurrentRow(window.readingList->count() - 1);
    QString prefilled;
    answerDialog([&](PartDialog &dialog) {
        prefilled = dialog.findChild<QLineEdit *>(QStringLiteral("SMD_code"))->text();
        dialog.findChild<QLineEdit *>(QStringLiteral("Type"))->setText(QStringLiteral("FROM-PHOTO"));
    });
    QTest::mouseClick(window.addAsPartButton, Qt::LeftButton);
    QVERIFY(dialogSeen_);
    QCOMPARE(prefilled, reading);

    const std::vector<myparts::Part> stored = otherCopy().all();
    QCOMPARE(stored.size(), size_t(1));
    QCOMPARE(stored[0].code, reading);
    QCOMPARE(stored[0].type, QStringLiteral("FROM-PHOTO"));
    QCOMPARE(stored[0].origin, myparts::Origin::Photo);
    // The photo is taken from find(), which fetches the one part by its id.
    const std::optional<myparts::Part> withPhoto = otherCopy().find(stored[0].id);
    QVERIFY(withPhoto);
    const QImage photo = QImage::fromData(withPhoto->photoPng, "PNG");
    QCOMPARE(photo.size(), box.size());
    // The size alone would not prove the place. PNG loses nothing, so the crop's first pixel must
    // equal the picture's pixel at the box's corner.
    QCOMPARE(photo.pixelColor(0, 0), drawn.image.pixelColor(box.topLeft()));

    // And from the reading list's menu, with no box: the whole picture.
    window.view->setBox(QRect());
    window.stopReading();
    // Still true from the first dialog, so without this the check below would prove nothing.
    dialogSeen_ = false;
    answerDialog([](PartDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("SMD_code"))->setText(QStringLiteral("WHOLE"));
    });
    fromMenu->trigger();
    QVERIFY(dialogSeen_);
    search(0, QStringLiteral("WHOLE"));
    QCOMPARE(shown(), QStringList{"WHOLE|mine"});
    // The part added last is at the end of the list.
    const int64_t id = otherCopy().all().back().id;
    QCOMPARE(QImage::fromData(otherCopy().find(id)->photoPng, "PNG").size(), drawn.image.size());
}

QTEST_MAIN(TestMyPartsGui)
#include "tst_myparts_gui.moc"
