// The search history over a settings file of the test's own: newest first, each text and mode once, at
// most 30, blank and pasted texts left out, kept across instances, and turned off it forgets everything.
#include "lookup/SearchHistory.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Each test builds its own temporary directory and settings file, so no remembered search passes
// from one test or data row to the next. The directory is declared before the store, which means
// the store is destroyed, and writes what is pending, while the directory still exists.
class TestSearchHistory : public QObject
{
    Q_OBJECT

private slots:
    void remembered_data();
    void remembered();
    void keptAcrossInstances();
    void turnedOffForgets();
};

void TestSearchHistory::remembered_data()
{
    QTest::addColumn<QList<PastSearch>>("searches");
    QTest::addColumn<QList<PastSearch>>("entries");
    QTest::newRow("newest first") << QList<PastSearch>{{0, "1AM"}, {6, "1A sot23"}}
                                  << QList<PastSearch>{{6, "1A sot23"}, {0, "1AM"}};
    QTest::newRow("a search again moves to the front, once")
        << QList<PastSearch>{{0, "1AM"}, {1, "BC846"}, {0, "1AM"}}
        << QList<PastSearch>{{0, "1AM"}, {1, "BC846"}};
    QTest::newRow("the same text in another mode is another search")
        << QList<PastSearch>{{0, "1AM"}, {6, "1AM"}} << QList<PastSearch>{{6, "1AM"}, {0, "1AM"}};
    QTest::newRow("blank texts are not kept") << QList<PastSearch>{{0, "  "}, {0, ""}} << QList<PastSearch>{};
    // One character over the limit is the shortest text that counts as pasted.
    QTest::newRow("a pasted page is not kept")
        << QList<PastSearch>{{6, QString(kHistoryTextLimit + 1, u'1')}} << QList<PastSearch>{};
    QTest::newRow("markup and separators kept as typed")
        << QList<PastSearch>{{5, "<b>1</b>&x\\y,z"}} << QList<PastSearch>{{5, "<b>1</b>&x\\y,z"}};
    QList<PastSearch> many;
    QList<PastSearch> lastThirty;
    // The texts "0" to "39" all differ, so only the limit can remove any. Prepending from i = 10
    // on gives the expected order: first {4, "39"}, since 39 % 7 is 4, and last {3, "10"}.
    for (int i = 0; i < 40; ++i) {
        many.push_back({i % 7, QString::number(i)});
        if (i >= 10)
            lastThirty.prepend({i % 7, QString::number(i)});
    }
    QTest::newRow("the last 30") << many << lastThirty;
}

void TestSearchHistory::remembered()
{
    QFETCH(QList<PastSearch>, searches);
    QFETCH(QList<PastSearch>, entries);
    QTemporaryDir dir;
    QSettings store(dir.filePath("user.ini"), QSettings::IniFormat);
    SearchHistory history(store);
    for (const PastSearch &search : searches)
        history.remember(search.mode, search.text);
    QCOMPARE(history.entries(), entries);
}

void TestSearchHistory::keptAcrossInstances()
{
    QTemporaryDir dir;
    {
        QSettings store(dir.filePath("user.ini"), QSettings::IniFormat);
        // The end of this block destroys the first store, which writes its changes to the file
        // before the second store is opened.
        SearchHistory(store).remember(3, "SOT-23");
    }
    QSettings store(dir.filePath("user.ini"), QSettings::IniFormat);
    // The parentheses around the list are needed because the preprocessor would split the macro's
    // arguments at the comma inside the braces.
    QCOMPARE(SearchHistory(store).entries(), (QList<PastSearch>{{3, "SOT-23"}}));
}

void TestSearchHistory::turnedOffForgets()
{
    QTemporaryDir dir;
    QSettings store(dir.filePath("user.ini"), QSettings::IniFormat);
    SearchHistory history(store);
    history.remember(0, "1AM");
    history.setEnabled(false);
    QVERIFY(!history.enabled());
    QCOMPARE(history.entries(), QList<PastSearch>{});
    // A search made while the history is off must leave no entry.
    history.remember(0, "1A");
    QCOMPARE(history.entries(), QList<PastSearch>{});
    history.setEnabled(true);
    history.remember(0, "1A");
    // Turning the history on again brings nothing back: "1AM" from before the switch must not
    // appear beside "1A".
    QCOMPARE(history.entries(), (QList<PastSearch>{{0, "1A"}}));
    // Nothing of it is in the file once off.
    history.setEnabled(false);
    QSettings reread(dir.filePath("user.ini"), QSettings::IniFormat);
    // This looks at key names, not values, so it relies on entries being stored under keys that
    // contain "text".
    QVERIFY(!reread.allKeys().join(u' ').contains("text"));
}

QTEST_GUILESS_MAIN(TestSearchHistory)
#include "tst_searchhistory.moc"
