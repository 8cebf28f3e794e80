// The main window on a workshop's shared book (a PostgreSQL cluster the test starts): a reading role sees
// the book's parts and every edit control says it is read-only; the server lost in the middle of an edit
// leaves the dialog open with what was typed, and the same OK saves it once the server is back; a server
// that cannot be reached is said on the my-parts button, never in a box, while the data file is searched.
#include "AppFixture.h"
#include "PgCluster.h"
#include "common/Settings.h"
#include "dataset/DataSetModel.h"
#include "myparts/PgPartStore.h"
#include "mypartsui/MyPartsWindow.h"
#include "mypartsui/PartDialog.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Runs the main window against a PostgreSQL cluster that is started once and then stopped and
// restarted by some of the tests. newBook() gives a test its own database, openMainWindow() puts a
// connection address into the settings and opens the window on it, and search() with shown()
// queries the grid and reads back each row with its origin. Two tests use an address with no
// database behind it instead: a closed port and a listener that stays silent. The cluster is
// shared, so a test that stops it must start it again for those that follow.
const std::vector<Row> kComponents = {
    {"1AM", "MMBT3904", "NPN三极管", "NPN 40V", "SOT-23", "NXP", "", "-", "-"},
};

// Its code is not in kComponents, so a row with ZZ9 can only have come from the book.
myparts::Part sharedPart()
{
    myparts::Part p;
    p.code = QStringLiteral("ZZ9");
    p.type = QStringLiteral("OLDTYPE");
    p.caseName = QStringLiteral("SOT-23");
    return p;
}

} // namespace

class TestSharedPartsGui : public QObject
{
    Q_OBJECT

    PgCluster cluster;
    // Raised before each use, so the books are gui1, gui2 and so on, and no test sees parts
    // another one changed.
    int databases = 0;
    std::unique_ptr<App_fixture> fx;
    std::unique_ptr<Tmainf> w;

    // A new book with one part, owned by the superuser; `reader` may read it.
    QString newBook()
    {
        const QString name = QStringLiteral("gui%1").arg(++databases);
        if (!cluster.sql(QStringLiteral("CREATE DATABASE ") + name))
            qWarning("%s", qPrintable(cluster.error()));
        // Adding a part through the store comes before the GRANT, which names tables that a newly
        // created database does not have yet.
        myparts::PgPartStore(cluster.uri(QStringLiteral("postgres"), name)).add(sharedPart());
        // SELECT is all that `reader` gets on this book; that missing right to write is what the
        // read-only test depends on.
        cluster.sql(
            QStringLiteral("GRANT SELECT ON quorvel_parts, quorvel_changes, quorvel_schema TO reader"), name);
        return name;
    }

    void openMainWindow(const QString &database)
    {
        // The order matters: the data files are written before activate(), and the address is set
        // before the window is built, so the window starts with both in place.
        fx = std::make_unique<App_fixture>();
        fx->writeComponents(kComponents);
        fx->writeMakers({{"NXP", "恩智浦半导体", "https://www.nxp.example/"}});
        fx->writePins({{"A", "B 基极", "E 发射极", "C 集电极", "", "", "", "", ""}});
        fx->activate();
        appSettings().myPartsDatabase = database;
        w = std::make_unique<Tmainf>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void search(const QString &text)
    {
        // Callers read shown() right after this returns, so they count on the click having carried
        // the search through to its result.
        w->searchMode->setCurrentIndex(0);
        w->searchText->setText(text);
        QTest::mouseClick(w->searchButton, Qt::LeftButton);
    }

    // One string for each row, the code and its origin: the shared part reads "ZZ9|mine", a row of
    // the data file "1AM|data".
    QStringList shown() const
    {
        QStringList rows;
        for (int row = 0; row < w->resultModel->rowCount(); ++row)
            rows << w->resultModel->index(row, 0).data().toString() +
                        (w->resultModel->index(row, 0).data(DataSetModel::CompanionRole).toBool()
                             ? u"|mine"_qs
                             : u"|data"_qs);
        return rows;
    }

    QMenu *gridMenu(int row)
    {
        // Menus left by an earlier call go first, otherwise findChild() could return an old one
        // built for another row.
        qDeleteAll(w->grid->findChildren<QMenu *>(QStringLiteral("gridMenu")));
        emit w->grid->customContextMenuRequested(w->grid->visualRect(w->resultModel->index(row, 0)).center());
        QMenu *menu = w->grid->findChild<QMenu *>(QStringLiteral("gridMenu"));
        // Null means that no menu was made or that it did not show in time; callers check for it.
        return menu && QTest::qWaitForWindowExposed(menu) ? menu : nullptr;
    }

    QPushButton *windowButton() const
    {
        return w->searchBar->findChild<QPushButton *>(QStringLiteral("myPartsButton"));
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() passes over the whole class, so a machine that cannot run the
        // cluster reports a skip and no failures.
        if (!cluster.start())
            QSKIP(qPrintable(cluster.error()));
        // A role belongs to the cluster and not to one database, so creating it once serves each
        // book made later.
        QVERIFY2(cluster.sql(QStringLiteral("CREATE ROLE reader LOGIN")), qPrintable(cluster.error()));
    }

    void cleanup()
    {
        w.reset();
        fx.reset();
    }

    void readingRoleSeesEveryEditControlReadOnly()
    {
        openMainWindow(cluster.uri(QStringLiteral("reader"), newBook()));
        search(QStringLiteral("ZZ9"));
        QCOMPARE(shown(), QStringList{"ZZ9|mine"});
        QVERIFY2(fx->boxes.isEmpty(), qPrintable(fx->boxes.value(0).text));

        QMenu *menu = gridMenu(0);
        QVERIFY(menu);
        for (const char *name : {"addToMyParts", "editMyPart", "removeMyPart"}) {
            QAction *action = menu->findChild<QAction *>(QLatin1String(name));
            QVERIFY2(action && !action->isEnabled(), name);
            QVERIFY(action->toolTip().contains(QStringLiteral("只读")));
        }
        menu->close();

        QTest::mouseClick(windowButton(), Qt::LeftButton);
        auto *window = w->findChild<MyPartsWindow *>(QStringLiteral("myPartsWindow"));
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        auto *table = window->findChild<QTableView *>();
        QCOMPARE(table->model()->rowCount(), 1);
        // With a row selected, edit and remove cannot be disabled merely for want of a selection.
        table->selectRow(0);
        for (const char *name : {"add", "edit", "remove", "importCsv"}) {
            auto *b = window->findChild<QPushButton *>(QLatin1String(name));
            QVERIFY2(b && b->isVisible() && !b->isEnabled(), name);
            QVERIFY(b->toolTip().contains(QStringLiteral("只读")));
        }
        // Export only reads the book, so it stays available to this role.
        QVERIFY(window->findChild<QPushButton *>(QStringLiteral("exportCsv"))->isEnabled());

        // Nothing found: no offer to add to a book this user cannot write.
        search(QStringLiteral("NOPE"));
        QCOMPARE(shown(), QStringList{});
        QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("offerAddButton"))->isVisible());
    }

    void serverLostDuringAnEditKeepsWhatWasTyped()
    {
        const QString database = newBook();
        const QString uri = cluster.uri(QStringLiteral("postgres"), database);
        openMainWindow(uri);
        search(QStringLiteral("ZZ9"));
        QCOMPARE(shown(), QStringList{"ZZ9|mine"});

        // The menu first: waiting for it to show runs the events the dialog's answer waits for.
        QMenu *menu = gridMenu(0);
        QVERIFY(menu);
        bool seen = false;
        QString problem;
        QString keptType;
        bool openAfterFailure = false;
        // trigger() below does not return while the modal dialog is open, so the answer is queued
        // beforehand and runs in the dialog's own event loop. It stores what it sees in the
        // captured locals, which are checked afterwards: a QVERIFY in here would only leave the
        // lambda, with the dialog still open.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<PartDialog *>(QApplication::activeModalWidget());
            // Without a dialog `seen` stays false, and the test fails on that.
            if (!dialog)
                return;
            seen = true;
            dialog->findChild<QLineEdit *>(QStringLiteral("Type"))->setText(QStringLiteral("TYPED"));
            QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
            if (!cluster.stop())
                qWarning("%s", qPrintable(cluster.error()));
            // First OK, with the server down. The dialog's state is taken before the restart, so
            // that it shows the failure and not the later save.
            QTest::mouseClick(ok, Qt::LeftButton);
            openAfterFailure = dialog->isVisible();
            for (QLabel *label : dialog->findChildren<QLabel *>()) {
                if (label->isVisible() && label->text().contains(QStringLiteral("没有保存")))
                    problem = label->text();
            }
            keptType = dialog->findChild<QLineEdit *>(QStringLiteral("Type"))->text();
            if (!cluster.start())
                qWarning("%s", qPrintable(cluster.error()));
            // The same button again with nothing retyped, so the type that gets saved is the one
            // the dialog kept.
            QTest::mouseClick(ok, Qt::LeftButton);
            // If this save fails too, the dialog is closed here; otherwise trigger() would never
            // return and the test would hang.
            if (dialog->isVisible())
                dialog->reject();
        });
        menu->findChild<QAction *>(QStringLiteral("editMyPart"))->trigger();
        QVERIFY(seen);
        QVERIFY(openAfterFailure);
        QVERIFY2(problem.contains(uri), qPrintable(problem));
        QCOMPARE(keptType, QStringLiteral("TYPED"));
        QVERIFY2(fx->boxes.isEmpty(), qPrintable(fx->boxes.value(0).text));
        // Column 1 holds the type. The test has not searched again, so the grid must have taken up
        // the edit by itself.
        QCOMPARE(w->resultModel->index(0, 1).data().toString(), QStringLiteral("TYPED"));
        // A second store reads the database directly, which shows that the edit reached the server
        // and not just the grid.
        QCOMPARE(myparts::PgPartStore(uri).all().at(0).type, QStringLiteral("TYPED"));
    }

    void unreachableServerSaidOnTheButton()
    {
        // Nothing listens on port 1; the database's name is markup a tooltip must not read as such.
        const QString away = QStringLiteral("postgresql://bench@127.0.0.1:1/<b>parts</b>");
        openMainWindow(away);
        QPushButton *button = windowButton();
        // Taken before the first search, to be compared with the button once the failure is known.
        const QImage before = button->grab().toImage();
        search(QStringLiteral("1AM"));
        QCOMPARE(shown(), QStringList{"1AM|data"});
        // Searched twice, since the second search starts with the server already known to be away.
        search(QStringLiteral("1AM"));
        QCOMPARE(shown(), QStringList{"1AM|data"});
        QVERIFY2(fx->boxes.isEmpty(), qPrintable(fx->boxes.value(0).text));
        // The tooltip must hold the address escaped, as it would otherwise be shown as rich text;
        // the accessible description below is plain text and holds it unchanged.
        QVERIFY2(button->toolTip().contains(away.toHtmlEscaped()) && !button->toolTip().contains(u"<b>"_qs),
                 qPrintable(button->toolTip()));
        QVERIFY(button->accessibleDescription().contains(away));
        QVERIFY(button->grab().toImage() != before);
    }

    void searchesDoNotWaitForAServerAway()
    {
        // A server that takes connections and never answers: each attempt waits for the connect time-out.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        int attempts = 0;
        // Connections are accepted and counted but get no reply, so a client waits out its two
        // seconds of connect_timeout.
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *socket = silent.nextPendingConnection()) {
                ++attempts;
                socket->setParent(&silent);
            }
        });
        openMainWindow(QStringLiteral("postgresql://bench@127.0.0.1:%1/parts?connect_timeout=2")
                           .arg(silent.serverPort()));
        search(QStringLiteral("1AM"));
        QCOMPARE(shown(), QStringList{"1AM|data"});
        QVERIFY(!windowButton()->accessibleDescription().isEmpty());
        // Searches while an attempt aside waits: none of them tries the server itself.
        for (int i = 0; i < 5; ++i) {
            search(QStringLiteral("1AM"));
            QCOMPARE(shown(), QStringList{"1AM|data"});
        }
        // newConnection is emitted only while events run, so this lets connections still queued be
        // counted before the check.
        QTest::qWait(100);
        // Six searches have run; if each had tried the server there would be at least six
        // connections, so a limit of three tells the two cases apart.
        QVERIFY2(attempts <= 3, qPrintable(QString::number(attempts)));
        QVERIFY2(fx->boxes.isEmpty(), qPrintable(fx->boxes.value(0).text));
    }

    void serverBackWhileTheWindowIsOpen()
    {
        const QString uri = cluster.uri(QStringLiteral("postgres"), newBook());
        // The book has to be made while the server still runs; the window is then opened with it
        // already down.
        QVERIFY2(cluster.stop(), qPrintable(cluster.error()));
        openMainWindow(uri);
        QPushButton *button = windowButton();
        search(QStringLiteral("ZZ9"));
        // ZZ9 is only in the book, so nothing is found while the server is away.
        QCOMPARE(shown(), QStringList{});
        QVERIFY(!button->accessibleDescription().isEmpty());
        const QImage away = button->grab().toImage();

        // Searches go on over the data files while the book is tried again aside; once it answers, the
        // warning goes and the next search finds the book's parts.
        QVERIFY2(cluster.start(), qPrintable(cluster.error()));
        const auto searchAgain = [this] {
            search(QStringLiteral("1AM"));
            return shown() == QStringList{"1AM|data"};
        };
        // Each poll runs another search and then lets events through, so the retry can finish in
        // between. The condition holds only when the data row is still found and the button's
        // description has been emptied.
        QTRY_VERIFY_WITH_TIMEOUT(searchAgain() && windowButton()->accessibleDescription().isEmpty(), 15000);
        QVERIFY(button->grab().toImage() != away);
        // Found in the same window, without reopening it or setting the address again.
        search(QStringLiteral("ZZ9"));
        QCOMPARE(shown(), QStringList{"ZZ9|mine"});
        QVERIFY2(fx->boxes.isEmpty(), qPrintable(fx->boxes.value(0).text));
    }
};

QTEST_MAIN(TestSharedPartsGui)
#include "tst_shared_parts_gui.moc"
