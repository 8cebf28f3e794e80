// A data set opened on rows a search chose, with an extra column, and the grid model over it: the rows
// read like any result, and a column marked onlyWhenPresent appears only while the result has it.
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetError.h"
#include "dataset/DataSetModel.h"

#include "access/reader/AccessFile.h"
#include "access/writer/AccessWriter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Each test opens its own DataSet on the one table file written by initTestCase, so no test
// depends on the state another leaves behind.
class TestChosenRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsLikeAnyResult();
    void closeForgetsTheExtraColumn();
    void refusesRowsOutsideTheTable();
    void modelShowsTheColumnOnlyWhenPresent();

private:
    // Kept out of the private slots, since Qt Test would otherwise try to treat it as a test.
    void openChosen(DataSet &set);
    QTemporaryDir dir_;
};

void TestChosenRows::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Rows are numbered from 0, so valid row numbers are 0 to 3. Row 1 has a null Type, which the
    // tests tell apart from a filled field.
    adb::WriteTable table{"data",
                          {"SMD_code", "Type"},
                          {{"1AM", "MMBT3904"}, {"6W", std::nullopt}, {"O1", "BAT54"}, {"1A4", "X"}}};
    adb::Error error;
    QVERIFY2(adb::writeFile(dir_.filePath(QStringLiteral("data.kzx")).toStdString(), {table}, {}, &error),
             error.message.c_str());
}

// The connection string comes first because cachedTable needs it to find the table. The rows are
// picked in the order 2, 1, 0, and the extra values pair with them by position: "a" goes to table
// row 2 (O1), "b" to row 1 (6W) and "c" to row 0 (1AM).
void TestChosenRows::openChosen(DataSet &set)
{
    set.setConnectionString(
        Make_connection_string(dir_.path() + u'/', QStringLiteral("data.kzx"), QString()));
    // openRows does not take its rows from this statement; it is what a later Open() runs.
    set.setSql(QStringLiteral("select * from data "));
    set.openRows(set.cachedTable(QStringLiteral("data")), {2, 1, 0}, QStringLiteral("匹配方式"),
                 {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
}

void TestChosenRows::readsLikeAnyResult()
{
    DataSet set;
    // The spies are attached before opening so that they count the signals of the first open.
    QSignalSpy changes(&set, &DataSet::dataChanged);
    QSignalSpy active(&set, &DataSet::activeChanged);
    openChosen(set);
    QCOMPARE(active.size(), 1);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(set.RecordCount(), 3);
    QCOMPARE(set.RecNo(), 0);
    QCOMPARE(set.columnNames(), (QStringList{"SMD_code", "Type", "匹配方式"}));

    QStringList read;
    for (int row = 0; row < set.RecordCount(); ++row) {
        set.moveTo(row);
        // The lower-case "smd_code" finds the column SMD_code, so field lookup ignores case here.
        // The null Type reads as an empty string, which gives "6W||b".
        read << set.FieldByName(QStringLiteral("smd_code")).AsString() + u'|' +
                    set.FieldByName(QStringLiteral("Type")).AsString() + u'|' +
                    set.FieldByName(QStringLiteral("匹配方式")).AsString();
    }
    QCOMPARE(read, (QStringList{"O1|BAT54|a", "6W||b", "1AM|MMBT3904|c"}));
    // Result row 1 is 6W. Its Type is null although AsString gave plain empty text, while the
    // extra column holds "b".
    set.moveTo(1);
    QVERIFY(set.FieldByName(QStringLiteral("Type")).IsNull());
    QVERIFY(!set.FieldByName(QStringLiteral("匹配方式")).IsNull());

    const adb::TableData result = set.resultTable();
    QCOMPARE(result.columns.size(), size_t(3));
    QCOMPARE(result.columns[2].name, std::string("匹配方式"));
    // The result table follows the chosen order, not the file's: its row 0 is table row 2.
    QCOMPARE(result.column(0).value(0), std::string_view("O1"));
    QCOMPARE(result.column(2).value(2), std::string_view("c"));

    // Opening again replaces the result, as a new search does.
    set.openRows(set.cachedTable(QStringLiteral("data")), {3});
    // Reopening an open set adds two activeChanged signals to the first one, hence 3 and not 2.
    QCOMPARE(active.size(), 3);
    QCOMPARE(set.RecordCount(), 1);
    QCOMPARE(set.FieldByName(QStringLiteral("SMD_code")).AsString(), QStringLiteral("1A4"));
    // No extra column was passed this time, so the earlier one is gone and its lookup gives -1.
    QCOMPARE(set.columnIndex(QStringLiteral("匹配方式")), -1);
}

// After Close, Open runs the statement set in openChosen: all 4 rows return in file order,
// starting with 1AM, and asking for the extra column throws.
void TestChosenRows::closeForgetsTheExtraColumn()
{
    DataSet set;
    openChosen(set);
    set.Close();
    set.Open(); // the statement, every row
    QCOMPARE(set.RecordCount(), 4);
    QCOMPARE(set.FieldByName(QStringLiteral("SMD_code")).AsString(), QStringLiteral("1AM"));
    QVERIFY_THROWS_EXCEPTION(DataSetError, set.FieldByName(QStringLiteral("匹配方式")));
}

void TestChosenRows::refusesRowsOutsideTheTable()
{
    DataSet set;
    set.setConnectionString(
        Make_connection_string(dir_.path() + u'/', QStringLiteral("data.kzx"), QString()));
    const auto table = set.cachedTable(QStringLiteral("data"));
    // Row 4 is one past the end of the four-row table; the valid row 0 before it does not save the
    // call.
    QVERIFY_THROWS_EXCEPTION(DataSetError, set.openRows(table, {0, 4}));
    // Both rows exist, but two rows come with only one extra value, and the counts must match.
    QVERIFY_THROWS_EXCEPTION(DataSetError,
                             set.openRows(table, {0, 1}, QStringLiteral("x"), {QStringLiteral("a")}));
    // A refused openRows leaves the set closed.
    QVERIFY(!set.Active());
}

void TestChosenRows::modelShowsTheColumnOnlyWhenPresent()
{
    DataSet set;
    // The model is built while the set is still closed and must follow its later opens and closes.
    // The trailing true marks the third column as onlyWhenPresent, so the count is 2 until a
    // result has that column.
    DataSetModel model(&set, {{QStringLiteral("SMD_code"), QStringLiteral("元器件代码"), 70},
                              {QStringLiteral("Type"), QStringLiteral("类型"), 150},
                              {QStringLiteral("匹配方式"), QStringLiteral("匹配方式"), 120, true}});
    QCOMPARE(model.columnCount(), 2);

    openChosen(set);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("匹配方式"));
    QCOMPARE(model.columnWidth(2), 120);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("O1"));
    // Model rows follow the result, so row 2 is 1AM with its extra value "c".
    QCOMPARE(model.index(2, 2).data().toString(), QStringLiteral("c"));

    set.Close();
    set.Open();
    // The statement's result lacks the extra column, so the model drops back to 2 columns, and the
    // remaining ones keep their widths and data: row 0 is now 1AM, with Type MMBT3904.
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.columnWidth(1), 150);
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("MMBT3904"));
}

QTEST_GUILESS_MAIN(TestChosenRows)
#include "tst_chosen_rows.moc"
