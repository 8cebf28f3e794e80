// The data set's operations and notifications on files made by our writer, its errors, and the grid
// model over it.
#include "access/reader/FileIdentity.h"
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetError.h"
#include "dataset/DataSetModel.h"

#include "access/writer/AccessWriter.h"

#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// Non-ASCII letters and the separators of a connection string, as the deployment's password has.
const QString kPassword = QStringLiteral("жσé;Pw=1 x");

using Row = std::vector<std::optional<std::string>>;

// The order counts: the cells of every row are matched to these names by position, and
// openWholeTable() expects the names back in this order and spelling.
const std::vector<std::string> kColumns = {"SMD_code", "Type", "Function", "Short_description", "Case", "mnf",
                                           "Pinout",   "SCH",  "st"};

// Tests address these rows by position and count on their small differences: 1A and 1a differ only
// in case, the Pinout of row 1 is NULL (nullopt) while that of row 2 is an empty string, and O'1
// has NULL in Function and Short_description. Changing a row or its place changes the expected
// results of several tests.
std::vector<Row> componentRows()
{
    return {
        {"1AM", "MMBT3904", "NPN transistor", "40V 200mA NPN", "SOT-23", "ONS", "1", "-", "sot23"},
        {"1A", "BC846A", "NPN transistor", "65V 100mA", "SOT-23", "NXP", std::nullopt, "-", "sot23"},
        {"1a", "FMMT491", "", "60V 1A low saturation", "SOT-23", "DIO", "", "_", "sot23"},
        {"A7", "BAV99", "Dual diode", "70V 215mA series pair", "SOT-23", "", "12/34", "-", "sot23"},
        {"Ж1", "КТ3102", "Транзистор", "Кремниевый NPN", "TO-92", "RU", "", "-", "to92"},
        {"O'1", "Quote'd", std::nullopt, std::nullopt, "SOD-123", "X", "", "-", "sod123"},
    };
}

// A failed write ends the whole program through qFatal(), so callers have nothing to check. Called
// again with the same path, it puts a new version of the file in place of the old one.
void writeTable(const QString &path, const std::vector<Row> &rows, const QString &password = kPassword,
                const std::string &tableName = "data")
{
    adb::WriteTable table{tableName, kColumns, rows};
    adb::WriteOptions options;
    options.password = password.toStdString();
    adb::Error error;
    if (!adb::writeFile(path.toStdString(), {table}, options, &error))
        qFatal("cannot write fixture %s: %s", qPrintable(path), error.message.c_str());
}

} // namespace

// init() gives every test its own directory with a new data.kzx, so a test may replace the file or
// change its date without touching the others.
class TestDataSet : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void openWholeTable();
    void search_data();
    void search();
    void movesNotify();
    void nullEmptyAndNoRowReadEmpty();
    void closedSetReadsNothing();
    void unknownColumnIsNamed();
    void valueIsBoundNotSpliced();
    void replacedFileIsReadAgain();
    void openErrors_data();
    void openErrors();
    void statementCheckedBeforeTheFile();
    void fileBeyondFourGigabytesIsSeenWhole();
    void fileDatedAfter2038IsSeen();

    void modelShowsNamedColumns();
    void modelFollowsOpenAndClose();
    void modelReadsOnlyWhatIsShown();

private:
    // The directory is handed over with a closing slash, apart from the file name. The defaults
    // name the file that init() writes and its right password, so error tests change just one of
    // them.
    QString connection(const QString &file = QStringLiteral("data.kzx"),
                       const QString &password = kPassword) const
    {
        return Make_connection_string(dir_->path() + u'/', file, password);
    }
    // Reads the codes by moving the set through all its rows, so it leaves the set on the last row
    // and causes notifications on the way.
    QStringList codes(DataSet &set) const;

    // Optional so that emplace() can destroy the former directory, with its files, and make a new
    // one for the next test.
    std::optional<QTemporaryDir> dir_;
};

// Qt Test calls this before each test function, and again before each data row of a data-driven
// one.
void TestDataSet::init()
{
    dir_.emplace();
    QVERIFY(dir_->isValid());
    writeTable(dir_->filePath(QStringLiteral("data.kzx")), componentRows());
}

QStringList TestDataSet::codes(DataSet &set) const
{
    QStringList out;
    for (int row = 0; row < set.RecordCount(); ++row) {
        set.moveTo(row);
        out << set.FieldByName(QStringLiteral("SMD_code")).AsString();
    }
    return out;
}

void TestDataSet::openWholeTable()
{
    DataSet set;
    // Both spies are connected before anything is set, so the counts of 1 below also show that
    // setting the connection string and the statement notifies nobody.
    QSignalSpy changes(&set, &DataSet::dataChanged);
    QSignalSpy active(&set, &DataSet::activeChanged);
    set.setConnectionString(connection());
    set.setSql(QStringLiteral("select * from data "));
    QVERIFY(!set.Active());
    set.Open();

    QVERIFY(set.Active());
    QCOMPARE(set.RecordCount(), 6);
    QCOMPARE(set.RecNo(), 0);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(active.size(), 1);
    // Fields are found in any case, while columnNames() below keeps the spelling of the file.
    QCOMPARE(set.FieldByName(QStringLiteral("smd_code")).AsString(), QStringLiteral("1AM"));
    QCOMPARE(set.FieldByName(QStringLiteral("TYPE")).AsWideString(), QStringLiteral("MMBT3904"));
    QCOMPARE(set.columnNames(), QStringList({"SMD_code", "Type", "Function", "Short_description", "Case",
                                             "mnf", "Pinout", "SCH", "st"}));
    // Opening an open set changes nothing.
    set.Open();
    QCOMPARE(changes.size(), 1);
}

void TestDataSet::search_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("codes");

    // With no wildcard the whole value must match: 1A and 1a do, 1AM has a letter too many.
    QTest::newRow("exact code ignores case") << "SMD_code"
                                             << "1a" << QStringList{"1A", "1a"};
    QTest::newRow("prefix") << "SMD_code"
                            << "1A%" << QStringList{"1AM", "1A", "1a"};
    // Only the named column is searched: 1A is an NPN transistor by its Function, but its
    // description is 65V 100mA, so it is not found.
    QTest::newRow("contains in the description") << "Short_description"
                                                 << "%npn%" << QStringList{"1AM", "Ж1"};
    QTest::newRow("Cyrillic without regard to case") << "Type"
                                                     << "кт3102" << QStringList{"Ж1"};
    // Row 1a holds an empty Function and is found; O'1 holds NULL there and is not.
    QTest::newRow("empty pattern finds empty values, not NULL") << "Function"
                                                                << "" << QStringList{"1a"};
    // The pattern fits any text, even an empty one, so the five rows with a description come back
    // and only O'1, whose description is NULL, stays out.
    QTest::newRow("two percents skip NULL") << "Short_description"
                                            << "%%" << QStringList{"1AM", "1A", "1a", "A7", "Ж1"};
    QTest::newRow("quote is literal") << "Type"
                                      << "quote'd" << QStringList{"O'1"};
    QTest::newRow("no hit") << "mnf"
                            << "TI" << QStringList{};
    QTest::newRow("column name in any case") << "CASE"
                                             << "to-92" << QStringList{"Ж1"};
    QTest::newRow("bracketed column") << "[Case]"
                                      << "SOD%" << QStringList{"O'1"};
}

void TestDataSet::search()
{
    QFETCH(QString, column);
    QFETCH(QString, pattern);
    QFETCH(QStringList, codes);

    DataSet set;
    set.setConnectionString(connection());
    set.clearSql();
    // The column is joined into the statement, which lets a row pass [Case] with its brackets; the
    // pattern is bound as a parameter.
    set.addSql(QStringLiteral("select * from data where ") + column + QStringLiteral(" like :pattern"));
    set.parameter(QStringLiteral("pattern")) = pattern;
    set.Open();
    QCOMPARE(set.RecordCount(), codes.size());
    // Positions count from 0, and -1 means that there is no current row.
    QCOMPARE(set.RecNo(), codes.isEmpty() ? -1 : 0);
    // The fetched list has the same name as the method and hides it, hence this->.
    QCOMPARE(this->codes(set), codes);
}

void TestDataSet::movesNotify()
{
    DataSet set;
    set.setConnectionString(connection());
    set.setSql(QStringLiteral("select * from data"));
    set.Open();
    // Connected after Open(), so the change that opening reports is not counted.
    QSignalSpy changes(&set, &DataSet::dataChanged);

    set.First(); // already there, still a change, as the grid's data source reports it
    QCOMPARE(changes.size(), 1);
    set.moveTo(3);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(set.FieldByName(QStringLiteral("SMD_code")).AsString(), QStringLiteral("A7"));
    // Moving to the row that is already current notifies nobody, unlike First() above.
    set.moveTo(3);
    QCOMPARE(changes.size(), 2);
    // From row 3 two back gives row 1, with one notification for the whole step.
    set.MoveBy(-2);
    QCOMPARE(set.RecNo(), 1);
    QCOMPARE(changes.size(), 3);
    // Six rows have positions 0 to 5, so 6 is refused, and the failed move leaves the current row
    // as it was.
    QVERIFY_THROWS_EXCEPTION(DataSetError, set.moveTo(6));
    QCOMPARE(set.RecNo(), 1);
}

void TestDataSet::nullEmptyAndNoRowReadEmpty()
{
    DataSet set;
    set.setConnectionString(connection());
    set.setSql(QStringLiteral("select * from data"));
    set.Open();
    set.moveTo(1);
    // NULL and an empty string both read as empty text, so IsNull() is what tells row 1 from row
    // 2.
    QVERIFY(set.FieldByName(QStringLiteral("Pinout")).IsNull());
    QCOMPARE(set.FieldByName(QStringLiteral("Pinout")).AsString(), QString(""));
    set.moveTo(2);
    QVERIFY(!set.FieldByName(QStringLiteral("Pinout")).IsNull());
    QCOMPARE(set.FieldByName(QStringLiteral("Pinout")).AsString(), QString(""));

    // A new statement closes the open set; without that the Open() below would do nothing and the
    // six old rows would remain.
    set.setSql(QStringLiteral("select * from data where mnf like :m"));
    set.setParameter(QStringLiteral("m"), QStringLiteral("nobody"));
    set.Open();
    QCOMPARE(set.RecordCount(), 0);
    QCOMPARE(set.RecNo(), -1);
    // An open set without rows still knows its columns and reads them as empty, whereas a closed
    // set throws.
    QCOMPARE(set.FieldByName(QStringLiteral("mnf")).AsString(), QString(""));
}

void TestDataSet::closedSetReadsNothing()
{
    DataSet set;
    // A set that was never opened counts no rows, but asking it for a field is an error.
    QCOMPARE(set.RecordCount(), 0);
    QVERIFY_THROWS_EXCEPTION(DataSetError, set.FieldByName(QStringLiteral("SMD_code")));
    set.setConnectionString(connection());
    set.setSql(QStringLiteral("select * from data"));
    set.Open();
    QSignalSpy active(&set, &DataSet::activeChanged);

    // Changing the statement closes the set.
    set.addSql(QString());
    QVERIFY(!set.Active());
    QCOMPARE(active.size(), 1);
    // The signal carries the new state, false for closed.
    QCOMPARE(active.at(0).at(0).toBool(), false);
    QCOMPARE(set.RecordCount(), 0);
    QCOMPARE(set.RecNo(), -1);
    QVERIFY_THROWS_EXCEPTION(DataSetError, set.FieldByName(QStringLiteral("SMD_code")));
    QVERIFY_THROWS_EXCEPTION(DataSetError, set.First());

    // The empty text added above closed the set but left a statement that still opens.
    set.Open();
    set.Close();
    QVERIFY(!set.Active());
    // Unlike FieldByName(), value() on a closed set gives an empty string and does not throw.
    QCOMPARE(set.value(0, 0), QString());

    // The connection string is set only while closed.
    set.Open();
    QVERIFY_THROWS_EXCEPTION(DataSetError, set.setConnectionString(connection(QStringLiteral("x.kzx"))));
}

void TestDataSet::unknownColumnIsNamed()
{
    DataSet set;
    set.setConnectionString(connection());
    set.setSql(QStringLiteral("select * from data"));
    set.Open();
    // Caught by hand because the text of the error matters here and not just its type: it must
    // quote the column that was asked for.
    try {
        set.FieldByName(QStringLiteral("Datasheet"));
        QFAIL("unknown column read");
    } catch (const DataSetError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("“Datasheet”")), qPrintable(error.message()));
    }
}

// Joined into the statement, values like these could end the quoted text and change the condition.
// Bound, each is plain text that no SMD_code equals, so every search must come back empty.
void TestDataSet::valueIsBoundNotSpliced()
{
    DataSet set;
    set.setConnectionString(connection());
    for (const QString &value :
         {QStringLiteral("x' or '1'='1"), QStringLiteral("' or 1=1 --"), QStringLiteral(":pattern"),
          QStringLiteral("1AM' union select * from data")}) {
        set.setSql(QStringLiteral("select * from data where SMD_code like :pattern"));
        // The name is given with its colon and a capital letter and must still reach :pattern; a
        // parameter left without a value makes Open() throw.
        set.parameter(QStringLiteral(":Pattern")) = value;
        set.Open();
        QCOMPARE(set.RecordCount(), 0);
    }
}

void TestDataSet::replacedFileIsReadAgain()
{
    const QString path = dir_->filePath(QStringLiteral("data.kzx"));
    DataSet before;
    before.setConnectionString(connection());
    before.setSql(QStringLiteral("select * from data"));
    before.Open();
    QCOMPARE(before.FieldByName(QStringLiteral("SMD_code")).AsString(), QStringLiteral("1AM"));

    // Same shape, one value changed: the file's size stays the same.
    std::vector<Row> rows = componentRows();
    // 2BM is as long as 1AM, so the size of the file cannot tell the two versions apart.
    rows[0][0] = "2BM";
    writeTable(path, rows);

    // A second set with the same connection string must see the new file even though the first set
    // still holds the rows of the old one.
    DataSet after;
    after.setConnectionString(connection());
    after.setSql(QStringLiteral("select * from data"));
    after.Open();
    QCOMPARE(after.RecordCount(), 6);
    QCOMPARE(after.FieldByName(QStringLiteral("SMD_code")).AsString(), QStringLiteral("2BM"));
    // A set opened on the old file keeps its rows until it closes.
    QCOMPARE(before.FieldByName(QStringLiteral("SMD_code")).AsString(), QStringLiteral("1AM"));
    // Closing comes first because Open() on an open set does nothing.
    before.Close();
    before.Open();
    QCOMPARE(before.FieldByName(QStringLiteral("SMD_code")).AsString(), QStringLiteral("2BM"));
}

void TestDataSet::openErrors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("statement");
    // Part of the message that the user must see for this failure.
    QTest::addColumn<QString>("reason");

    const QString all = QStringLiteral("select * from data");
    QTest::newRow("file missing") << "missing.kzx" << kPassword << all << "文件不存在";
    // The file text.kzx is written by openErrors() itself: 8192 bytes of the letter x.
    QTest::newRow("not an Access-format file") << "text.kzx" << kPassword << all << "不是 Access 格式";
    // Differs from the right password only in the case of its last letter, so passwords must be
    // compared with regard to case.
    QTest::newRow("wrong password") << "data.kzx" << QStringLiteral("жσé;Pw=1 X") << all << "密码错误";
    QTest::newRow("no password given") << "data.kzx" << QString() << all << "密码错误";
    QTest::newRow("table missing") << "data.kzx" << kPassword << "select * from parts"
                                   << "没有名为“parts”的表";
    QTest::newRow("column missing") << "data.kzx" << kPassword << "select * from data where Datasheet like :p"
                                    << "没有名为“Datasheet”的列";
}

void TestDataSet::openErrors()
{
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(QString, statement);
    QFETCH(QString, reason);

    // Made for every row, though just one of them opens it.
    QFile text(dir_->filePath(QStringLiteral("text.kzx")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(8192, 'x'));
    text.close();

    // The data file already read with the right password: a wrong one must still be refused.
    DataSet earlier;
    earlier.setConnectionString(connection());
    earlier.setSql(QStringLiteral("select * from data"));
    // Stays open to the end of the test, so the file's contents are already in use when the wrong
    // password is tried.
    earlier.Open();

    DataSet set;
    QSignalSpy changes(&set, &DataSet::dataChanged);
    set.setConnectionString(connection(file, password));
    set.setSql(statement);
    // Only the statement with the missing column uses :p. For the others it is a parameter that
    // the statement lacks, and that must not be an error.
    set.parameter(QStringLiteral("p")) = QStringLiteral("x");
    try {
        set.Open();
        QFAIL("opened");
    } catch (const DataSetError &error) {
        const QString message = error.message();
        QVERIFY2(message.contains(reason), qPrintable(message));
        // The message names the full path in the system's own form, so that the user can find the
        // file.
        QVERIFY2(message.contains(QDir::toNativeSeparators(dir_->filePath(file))), qPrintable(message));
        QVERIFY(!message.contains(kPassword));
        // The password holds a semicolon, so a connection string cut at semicolons would show the
        // piece after it. The check for the whole password would miss that, as it would the wrong
        // password, which ends in X.
        QVERIFY(!message.contains(QStringLiteral("Pw=1")));
        QVERIFY(!message.contains(QStringLiteral("Provider")));
        QVERIFY(QString::fromUtf8(error.what()) == message);
    }
    // A failed Open() leaves the set closed and reports no change to its listeners.
    QVERIFY(!set.Active());
    QCOMPARE(changes.size(), 0);

    // The right password still opens the file after a wrong one.
    if (file == u"data.kzx" && statement == u"select * from data") {
        // Allowed because the failed Open() left the set closed. The value for :p is still set and
        // does no harm.
        set.setConnectionString(connection());
        set.Open();
        QCOMPARE(set.RecordCount(), 6);
    }
}

// Sizes past 2 and 4 GiB overflow 32-bit file calls: such a file must be neither missing nor taken for a
// smaller one. Sparse, so it costs no disk.
void TestDataSet::fileBeyondFourGigabytesIsSeenWhole()
{
    const QString path = dir_->filePath(QStringLiteral("huge.kzx"));
    // The cast comes before the shift because 5 << 30 does not fit an int. The size is 5368711168
    // bytes; cut to 32 bits it would be 1073743872, a believable 1 GiB, so the exact comparison
    // below is what catches it.
    const qint64 size = (qint64(5) << 30) + 2048;
    QFile huge(path);
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(size));
    huge.close();

    const adb::FileIdentity stamp = adb::fileIdentity(path.toStdString());
    QVERIFY(stamp.exists);
    QVERIFY(stamp.regular);
    QCOMPARE(stamp.size, uint64_t(size));

    DataSet set;
    set.setConnectionString(connection(QStringLiteral("huge.kzx")));
    set.setSql(QStringLiteral("select * from data"));
    try {
        set.Open();
        QFAIL("opened");
    } catch (const DataSetError &error) {
        // The file holds nothing but zeros, so opening has to fail; what matters is that the
        // reason is not a missing file.
        QVERIFY2(!error.message().contains(QStringLiteral("文件不存在")), qPrintable(error.message()));
    }
}

// A 32-bit time_t ends in 2038; a file dated later must still be found, and read.
void TestDataSet::fileDatedAfter2038IsSeen()
{
    const QString path = dir_->filePath(QStringLiteral("data.kzx"));
    // By the system's own touch: this process's file calls may be the ones that cannot say 2040.
    QCOMPARE(QProcess::execute(QStringLiteral("touch"),
                               {QStringLiteral("-d"), QStringLiteral("2040-01-01 00:00:00 UTC"), path}),
             0);
    const adb::FileIdentity stamp = adb::fileIdentity(path.toStdString());
    QVERIFY(stamp.exists);
    // 2040-01-01 UTC is 25567 days after 1970, or 2208988800 seconds, more than the 2147483647
    // that a signed 32-bit count can hold. The stamp is in nanoseconds, and the product still fits
    // an int64_t.
    QCOMPARE(stamp.modified, int64_t(2208988800) * 1000000000);

    DataSet set;
    set.setConnectionString(connection());
    set.setSql(QStringLiteral("select * from data"));
    set.Open();
    QCOMPARE(set.RecordCount(), 6);
}

// The file named here does not exist, so an error about the statement, and not about the file,
// shows that the statement is looked at first.
void TestDataSet::statementCheckedBeforeTheFile()
{
    DataSet set;
    set.setConnectionString(connection(QStringLiteral("missing.kzx")));
    // A comparison with = and a literal value is not among the statements the set accepts.
    set.setSql(QStringLiteral("select * from data where SMD_code = '1AM'"));
    try {
        set.Open();
        QFAIL("opened");
    } catch (const DataSetError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("不支持的查询语句")), qPrintable(error.message()));
    }
    // This form is accepted, but :code was given no value; the error must name the parameter.
    set.setSql(QStringLiteral("select * from data where SMD_code like :code"));
    try {
        set.Open();
        QFAIL("opened");
    } catch (const DataSetError &error) {
        QVERIFY2(error.message().contains(QStringLiteral(":code")), qPrintable(error.message()));
    }
    // An unknown provider is named in the error, but the password from the same string must not
    // be.
    set.setConnectionString(QStringLiteral("Provider=SQLOLEDB;Data Source=x;Password=secret"));
    set.setSql(QStringLiteral("select * from data"));
    try {
        set.Open();
        QFAIL("opened");
    } catch (const DataSetError &error) {
        QVERIFY(error.message().contains(QStringLiteral("SQLOLEDB")));
        QVERIFY(!error.message().contains(QStringLiteral("secret")));
    }
}

void TestDataSet::modelShowsNamedColumns()
{
    DataSet set;
    // Each entry gives a field name, a header title and a width. The order is not that of the
    // table, one name differs in case, and the table has no Datasheet.
    DataSetModel model(&set, {{QStringLiteral("mnf"), QStringLiteral("生产厂家"), 65},
                              {QStringLiteral("smd_code"), QStringLiteral("元器件代码"), 70},
                              {QStringLiteral("Datasheet"), QStringLiteral("资料"), 40}});
    // Columns, titles and widths come from the list above, so they are there before the set is
    // opened, and the column that the table lacks counts too.
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("生产厂家"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("元器件代码"));
    QCOMPARE(model.columnWidth(0), 65);
    QCOMPARE(model.columnWidth(1), 70);
    // A size hint would fix the header's height too (-1 collapses it): the header measures its titles.
    QVERIFY(!model.headerData(1, Qt::Horizontal, Qt::SizeHintRole).isValid());

    set.setConnectionString(connection());
    set.setSql(QStringLiteral("select * from data"));
    set.Open();
    QCOMPARE(model.rowCount(), 6);
    // Cells are found by field name: mnf is the sixth column of the table but the first of the
    // model.
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("ONS"));
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("1AM"));
    QCOMPARE(model.index(4, 1).data().toString(), QStringLiteral("Ж1"));
    QCOMPARE(model.index(0, 2).data().toString(), QString()); // a column the table lacks
    QCOMPARE(model.index(5, 0).data().toString(), QStringLiteral("X"));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

void TestDataSet::modelFollowsOpenAndClose()
{
    // The model is made once and only the set changes: each opening or closing must reset the
    // model, so that its views drop rows that are gone.
    DataSet set;
    DataSetModel model(&set, {{QStringLiteral("SMD_code"), QStringLiteral("元器件代码"), 70}});
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QCOMPARE(model.rowCount(), 0);

    set.setConnectionString(connection());
    set.setSql(QStringLiteral("select * from data where Case like :c"));
    set.parameter(QStringLiteral("c")) = QStringLiteral("sot-23");
    set.Open();
    QCOMPARE(resets.size(), 1);
    // Four of the six rows are in SOT-23, found although the pattern is in small letters.
    QCOMPARE(model.rowCount(), 4);

    set.Close();
    QCOMPARE(resets.size(), 2);
    QCOMPARE(model.rowCount(), 0);

    set.setSql(QStringLiteral("select * from data"));
    set.Open();
    QCOMPARE(model.rowCount(), 6);
    // Row 5 lies beyond the four rows of the earlier search, so it is there only if the model took
    // up the new result.
    QCOMPARE(model.index(5, 0).data().toString(), QStringLiteral("O'1"));
}

void TestDataSet::modelReadsOnlyWhatIsShown()
{
    std::vector<Row> rows;
    // 50000 rows by the two columns shown make 100,000 cells, far above the limit checked at the
    // end. The codes run from C0 to C49999.
    for (int i = 0; i < 50000; ++i) {
        const std::string code = "C" + std::to_string(i);
        rows.push_back({code, "T", "F", "D", "SOT-23", "M", "", "-", "-"});
    }
    writeTable(dir_->filePath(QStringLiteral("big.kzx")), rows);

    DataSet set;
    DataSetModel model(&set, {{QStringLiteral("SMD_code"), QStringLiteral("元器件代码"), 70},
                              {QStringLiteral("Type"), QStringLiteral("类型"), 150}});
    QTableView view;
    // The view is attached while the set is still closed, so it meets the big table through the
    // model's reset, as it does when a search is run with the window open.
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    // A window that is not yet on screen paints nothing, and then the count of values read would
    // prove little.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    set.setConnectionString(connection(QStringLiteral("big.kzx")));
    set.setSql(QStringLiteral("select * from data"));
    set.Open();
    QCOMPARE(model.rowCount(), 50000);
    view.scrollToBottom();
    QTRY_COMPARE(view.indexAt(QPoint(5, 5)).isValid(), true);
    view.repaint();
    // Subtracting (-2, 2) gives a point two pixels right of the lower left corner and two above
    // it, inside the last row, which scrolling to the bottom has brought there.
    QCOMPARE(view.indexAt(view.viewport()->rect().bottomLeft() - QPoint(-2, 2)).data().toString(),
             QStringLiteral("C49999"));
    // Only the cells on screen (and a few the view measures) were read, not 100,000.
    QVERIFY2(set.valuesRead() < 2000, qPrintable(QString::number(set.valuesRead())));
}

// The table view is a widget and needs a full QApplication, so the guiless main will not do here.
QTEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
