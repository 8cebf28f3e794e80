// The search box's history on the real main window: searches run by the button and Enter are listed by
// Alt+Down and by the box's arrow, newest first with their modes; picking one sets its mode and text and
// runs it; the list's switch turns the history off, which empties it.
#include "AppFixture.h"
#include "dataset/DataSetModel.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Drives the real main window with simulated keys and clicks and reads the history back from a
// popup menu found under the search box. init() opens a fresh fixture and window for each test;
// the tests run searches through search(), open the menu and compare entries() with what was
// searched. list() looks the menu up again on each call and gives null when there is none, so it
// has to be waited for before entries() uses it.
const std::vector<Row> kComponents = {
    {"1A", "BC846A", "NPN三极管", "65V", "SOT-23", "NXP", "", "-", "-"},
    {"1AM", "MMBT3904", "NPN三极管", "40V", "SOT-23", "ON", "", "-", "-"},
};

} // namespace

class TestSearchHistoryGui : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pickingAnEntryRunsItInItsMode();
    void theArrowShowsTheList();
    void turnedOffTheListIsEmpty();

private:
    void search(int mode, const QString &text, bool enter);
    QMenu *list();
    // The entries' texts, the switch left out.
    QStringList entries();
    std::unique_ptr<App_fixture> fx;
    std::unique_ptr<Tmainf> w;
};

void TestSearchHistoryGui::init()
{
    fx = std::make_unique<App_fixture>();
    fx->writeSearchTables(kComponents);
    fx->activate();
    w = std::make_unique<Tmainf>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
}

void TestSearchHistoryGui::cleanup()
{
    // The window was opened under the fixture, so it goes first.
    w.reset();
    fx.reset();
}

void TestSearchHistoryGui::search(int mode, const QString &text, bool enter)
{
    // `mode` is an index into the combo box; the tests use 0, 1 and 6. The box is cleared because
    // typed keys are added to what it already holds.
    w->searchMode->setCurrentIndex(mode);
    w->searchText->clear();
    QTest::keyClicks(w->searchText, text);
    if (enter)
        QTest::keyClick(w->searchText, Qt::Key_Return);
    else
        QTest::mouseClick(w->searchButton, Qt::LeftButton);
}

QMenu *TestSearchHistoryGui::list()
{
    return w->searchText->findChild<QMenu *>("historyMenu");
}

QStringList TestSearchHistoryGui::entries()
{
    QStringList out;
    for (QAction *action : list()->actions()) {
        // The switch comes after the separator, so reading stops there. A menu that begins with
        // the separator gives an empty list.
        if (action->isSeparator())
            break;
        out.push_back(action->text());
    }
    return out;
}

void TestSearchHistoryGui::pickingAnEntryRunsItInItsMode()
{
    search(0, "1AM", false);
    search(6, "1A sot23", true);
    // Searched last and in mode 0, so the box stands on another mode and text when the entry for
    // mode 6 is picked below.
    search(0, "1A", false);
    w->searchText->setFocus();
    QTest::keyClick(w->searchText, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(list() && list()->isVisible());
    const QString smart = w->searchMode->itemText(6);
    const QString byCode = w->searchMode->itemText(0);
    QCOMPARE(entries(), (QStringList{"1A    " + byCode, "1A sot23    " + smart, "1AM    " + byCode}));
    QTest::mouseClick(list(), Qt::LeftButton, {}, list()->actionGeometry(list()->actions()[1]).center());
    QTRY_COMPARE(w->searchMode->currentIndex(), 6);
    QCOMPARE(w->searchText->text(), QStringLiteral("1A sot23"));
    // Both components have a code that starts with 1A and the case SOT-23, which `sot23` is read
    // as.
    QTRY_COMPARE(w->resultModel->rowCount(), 2);
    QCOMPARE(w->valueReading->text(), QStringLiteral("封装 SOT-23"));
}

void TestSearchHistoryGui::theArrowShowsTheList()
{
    search(1, "BC846A", false);
    auto *arrow = w->searchText->findChild<QAction *>("historyButton");
    QVERIFY(arrow);
    // The arrow is drawn inside the box, at its end.
    QToolButton *button = nullptr;
    // A QLineEdit shows an added action through a tool button of its own, so the button is found
    // by its default action.
    for (QToolButton *b : w->searchText->findChildren<QToolButton *>()) {
        if (b->defaultAction() == arrow)
            button = b;
    }
    QVERIFY(button && button->isVisible());
    QVERIFY(w->searchText->rect().contains(button->geometry()));
    QVERIFY(button->geometry().center().x() > w->searchText->width() / 2);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(list() && list()->isVisible());
    QCOMPARE(entries(), QStringList{"BC846A    " + w->searchMode->itemText(1)});
}

void TestSearchHistoryGui::turnedOffTheListIsEmpty()
{
    search(0, "1AM", false);
    QTest::keyClick(w->searchText, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(list() && list()->isVisible());
    QAction *enabled = list()->findChild<QAction *>("historyEnabled");
    QVERIFY(enabled && enabled->isChecked());
    QTest::mouseClick(list(), Qt::LeftButton, {}, list()->actionGeometry(enabled).center());
    QTRY_VERIFY(!list()->isVisible());
    // Run with the history off: an empty list then means that 1AM was dropped and 1A was not
    // recorded.
    search(0, "1A", false);
    QTest::keyClick(w->searchText, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(list()->isVisible());
    QCOMPARE(entries(), QStringList{});
    QVERIFY(!list()->findChild<QAction *>("historyEnabled")->isChecked());
}

QTEST_MAIN(TestSearchHistoryGui)
#include "tst_search_history_gui.moc"
