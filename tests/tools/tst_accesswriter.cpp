// The writer through its API: values at the edges of the file format (text or memo, memo in the row, on
// one long-value page or chained, compressed text and its limits, wide rows, many tables, large tables)
// read back the same in our reader, in mdb-export and in mdb-reader; passwords; refused input; atomic files.
#include "ToolTestSupport.h"
#include "access/reader/AccessFile.h"
#include "access/writer/AccessWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tooltest;

// Declared at global scope, outside the anonymous namespace, so that addColumn and QFETCH can
// carry the type as a column of test data.
Q_DECLARE_METATYPE(std::vector<Table>)
Q_DECLARE_METATYPE(adb::ColumnType)

namespace {

// `times` counts copies of `piece`, not bytes: repeat("中", 255) is 255 characters but 765 bytes of
// UTF-8. Zero copies give the empty string.
std::string repeat(const std::string &piece, size_t times)
{
    std::string s;
    s.reserve(piece.size() * times);
    for (size_t k = 0; k < times; ++k)
        s += piece;
    return s;
}

// Copies name, columns and rows and leaves the rest of WriteTable at its defaults. The test's own
// tables stay untouched, to be compared with what the readers return.
std::vector<adb::WriteTable> toWriteTables(const std::vector<Table> &tables)
{
    std::vector<adb::WriteTable> out;
    for (const Table &t : tables)
        out.push_back({t.name, t.columns, t.rows});
    return out;
}

// Turns the reader's column-wise data into rows, so that firstDifference can compare it with a
// Table's rows. The values are copied into strings of their own and do not depend on `table`
// afterwards.
Rows rowsOf(const adb::TableData &table)
{
    Rows rows(table.rowCount());
    for (size_t r = 0; r < table.rowCount(); ++r) {
        for (size_t c = 0; c < table.columns.size(); ++c) {
            // Asked before the value is taken, because NULL and the empty text must stay different
            // cells; merging them here would hide a writer that confuses the two.
            if (table.column(c).isNull(r))
                rows[r].emplace_back(std::nullopt);
            else
                rows[r].emplace_back(std::string(table.column(c).value(r)));
        }
    }
    return rows;
}

// One row per value, under a single column "Value". An empty list gives a table that has its
// column but no rows.
Table oneColumn(const std::string &name, const std::vector<Cell> &values)
{
    Table t{name, {"Value"}, {}};
    for (const Cell &v : values)
        t.rows.push_back({v});
    return t;
}

} // namespace

// QTest runs the private slots as tests and feeds each X from its X_data. checkEverywhere is a
// plain private method, so it is not run by itself; readsBackEverywhere and passwords call it.
class TestAccessWriter : public QObject
{
    Q_OBJECT

private slots:
    void readsBackEverywhere_data();
    void readsBackEverywhere();
    void columnTypes_data();
    void columnTypes();
    void tableBeyondOneUsageBitmapPage();
    void passwords_data();
    void passwords();
    void refusedInput_data();
    void refusedInput();
    void writeFileReplacesWholeOrNotAtAll();

private:
    // Writes with writeBytes, reads with our reader (from the bytes) and, from a file, with mdb-export and
    // mdb-reader; every table must come back as given.
    void checkEverywhere(const std::vector<Table> &tables, const adb::WriteOptions &options);
};

// A failing QVERIFY or QCOMPARE returns from this method only. The test is marked as failed, but
// the caller goes on after the call, so nothing placed there may rely on the check having passed.
void TestAccessWriter::checkEverywhere(const std::vector<Table> &tables, const adb::WriteOptions &options)
{
    adb::Error error;
    auto bytes = adb::writeBytes(toWriteTables(tables), options, &error);
    QVERIFY2(bytes, error.message.c_str());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("written.mdb");
    // The file has to be written before the next step, which moves the bytes into the database and
    // leaves nothing here to write.
    writeFile(file, QByteArray(reinterpret_cast<const char *>(bytes->data()), qsizetype(bytes->size())));

    auto database = adb::Database::fromBytes(std::move(*bytes), options.password, &error);
    QVERIFY2(database, error.message.c_str());
    std::vector<std::string> names;
    for (const Table &t : tables)
        names.push_back(t.name);
    // Compares order as well as content: the names must come back in the order the tables were
    // given, with no system table among them.
    QVERIFY(database->tableNames() == names);

    QString message;
    // mdb-tables and mdb-export are not given the password. When passwords() calls this method,
    // they are expected to read the protected file without it.
    const auto mdbTables = tablesWithMdbTables(file, &message);
    QVERIFY2(mdbTables, qPrintable(message));
    QVERIFY2(firstDifference(*mdbTables, names).isEmpty(), "mdb-tables lists other tables");

    // Our reader checks the contents of each table; the two outside programs, which are started
    // once per table, may be left out further down.
    for (size_t t = 0; t < tables.size(); ++t) {
        const Table &table = tables[t];
        auto ours = database->readTable(table.name, &error);
        QVERIFY2(ours, error.message.c_str());
        QCOMPARE(ours->columns.size(), table.columns.size());
        for (size_t c = 0; c < table.columns.size(); ++c)
            QCOMPARE(ours->columns[c].name, table.columns[c]);
        QString difference = firstDifference(rowsOf(*ours), table.rows);
        QVERIFY2(difference.isEmpty(), qPrintable("our reader: " + difference));
        // With 150 tables, only 0, 1, 148 and 149 go on to the outside readers. Up to four tables,
        // none is skipped. Writing `t + 2 < size` rather than `t < size - 2` keeps the unsigned
        // arithmetic from wrapping.
        if (tables.size() > 4 && t >= 2 && t + 2 < tables.size())
            continue; // many tables: the readers' lists cover all, their contents the first and last two

        const auto fromMdbExport = readWithMdbExport(file, table.name, &message);
        QVERIFY2(fromMdbExport, qPrintable(message));
        // The expected rows are first reduced to what mdb-export can show. It prints NULL and the
        // empty text alike, so the difference between them is checked by our reader before and by
        // mdb-reader after this.
        difference = firstDifference(fromMdbExport->rows, asMdbExportShows(table.rows));
        QVERIFY2(difference.isEmpty(), qPrintable("mdb-export: " + difference));

        const auto fromMdbReader =
            readWithMdbReader(file, table.name, QString::fromStdString(options.password), nullptr, &message);
        QVERIFY2(fromMdbReader, qPrintable(message));
        QVERIFY(fromMdbReader->columns == table.columns);
        // Compared with the rows as given, without any reduction: mdb-reader must return NULL, the
        // empty text and characters beyond U+FFFF exactly.
        difference = firstDifference(fromMdbReader->rows, table.rows);
        QVERIFY2(difference.isEmpty(), qPrintable("mdb-reader: " + difference));
    }
}

void TestAccessWriter::readsBackEverywhere_data()
{
    QTest::addColumn<std::vector<Table>>("tables");
    QTest::addColumn<bool>("encode");

    // The longest value a text column takes. The limit counts UTF-16 units, 255 here, and not the
    // 765 bytes of UTF-8 or the 510 bytes of UTF-16.
    const std::string chinese255 = repeat("中", 255);
    QTest::newRow("text of 255 characters") << std::vector<Table>{oneColumn("t", {chinese255, "x"})} << false;
    QTest::newRow("memo of 256 characters in the row")
        << std::vector<Table>{oneColumn("t", {repeat("m", 256), std::nullopt, ""})} << false;
    // A one-column row holds an inline memo of up to 4059 bytes: 4057 ASCII characters compressed.
    QTest::newRow("memo filling the row")
        << std::vector<Table>{oneColumn("t", {repeat("a", 4057), repeat("b", 4058)})} << false;
    // Two such memos cannot share a row: the larger goes to a long-value page.
    QTest::newRow("memo on one long-value page")
        << std::vector<Table>{{"t",
                               {"A", "B"},
                               {{repeat("a", 3000), repeat("b", 3001)}, {"", repeat("c", 400)}}}}
        << false;
    // 2040 Chinese characters are 4080 bytes uncompressed: exactly one long-value row; one more byte chains.
    QTest::newRow("memo filling a long-value page exactly")
        << std::vector<Table>{{"t", {"A", "B"}, {{repeat("中", 2040), repeat("b", 3000)}}}} << false;
    // FF FE and one byte per character make 2 + 4079 = 4081 bytes, one more than the 4080 a
    // long-value row holds, so the value must be chained.
    QTest::newRow("memo one byte past a long-value page")
        << std::vector<Table>{{"t", {"A", "B"}, {{repeat("a", 4079), repeat("b", 3000)}}}} << false;
    // Chained pieces carry 4076 bytes each: 8152 bytes fill two pieces exactly.
    QTest::newRow("memo of exactly two chained pieces")
        << std::vector<Table>{oneColumn("t", {repeat("a", 8150), "tail"})} << false;
    // Long enough for dozens of chained pieces, short enough for mdb-export, which cuts values at 200 KB.
    QTest::newRow("long chained memos, encoded")
        << std::vector<Table>{{"t", {"A", "B"}, {{repeat("Ωμέγα ", 15000), repeat("x", 150000)}, {"1", "2"}}}}
        << true;
    // Each value alone is short enough for a text column. Together they need 9 × 255 × 2 = 4590
    // bytes, more than a 4096-byte page, so the width of the row and not the length of a value
    // decides here. The second row puts short values into the same columns.
    Table wide{"wide", {}, {}};
    std::vector<Cell> wideRow;
    for (int c = 0; c < 9; ++c) {
        wide.columns.push_back("Column" + std::to_string(c));
        wideRow.emplace_back(repeat("宽", 255));
    }
    wide.rows = {wideRow, std::vector<Cell>(9, Cell("narrow"))};
    QTest::newRow("nine columns of 255 Chinese characters do not fit a row as text")
        << std::vector<Table>{wide} << false;
    // U+FEFF is stored as FF FE, the same two bytes that mark compressed text, so a value starting
    // with it could be misread as compressed. The literals are split because a hex escape takes in
    // following hex digits: "\xBFabc" would be one escape. The last value has the mark at its end,
    // where it is an ordinary character.
    QTest::newRow("values starting with a byte-order mark")
        << std::vector<Table>{oneColumn("t", {"\xEF\xBB\xBF",
                                              "\xEF\xBB\xBF"
                                              "abc",
                                              "\xEF\xBB\xBF"
                                              "三极管",
                                              "a\xEF\xBB\xBF"})}
        << false;
    // A 00 byte switches compression off and on inside a value. Ā is U+0100, whose low byte is 00,
    // so it cannot stand in a compressed value, whereas 三 (U+4E09) can. ÿ is U+00FF, the last
    // character that fits one byte.
    QTest::newRow("compression switching back and forth")
        << std::vector<Table>{oneColumn("t",
                                        {"ab三cd四efg五hijk", "三a四", "aĀb ĀĀ", "ÿ\x01ÿ", "Ā", "\x7F\x01"})}
        << false;
    // Each of these characters takes two UTF-16 units. The 200 clefs are 400 units, which makes
    // the column a memo although the value has fewer than 256 characters.
    QTest::newRow("characters beyond U+FFFF")
        << std::vector<Table>{oneColumn("t", {"😀", "a😀b", repeat("𝄞", 200)})} << false;
    QTest::newRow("table without rows") << std::vector<Table>{oneColumn("empty", {})} << false;
    std::vector<Table> many;
    // Each table holds its own number, so a catalog entry that leads to another table's data shows
    // up as a wrong value.
    for (int t = 0; t < 150; ++t)
        many.push_back(oneColumn("Table number " + std::to_string(t), {std::to_string(t)}));
    QTest::newRow("150 tables: the catalog spans pages") << many << true;
    // `{{}}` is one row without cells, not an empty list of rows; the loop below fills it through
    // rows[0].
    Table columns{"columns", {}, {{}}};
    for (int c = 0; c < 255; ++c) {
        columns.columns.push_back("Column with a long name number " + std::to_string(c));
        // Even columns are NULL and odd ones hold their number: column 0 is NULL, column 1 is "1",
        // column 254 is NULL. A shift by one column therefore changes what is read.
        columns.rows[0].emplace_back(c % 2 ? Cell(std::to_string(c)) : std::nullopt);
    }
    QTest::newRow("255 columns: the definition spans pages") << std::vector<Table>{columns} << false;
}

void TestAccessWriter::readsBackEverywhere()
{
    QFETCH(std::vector<Table>, tables);
    QFETCH(bool, encode);
    adb::WriteOptions options;
    options.encodePages = encode;
    checkEverywhere(tables, options);
}

void TestAccessWriter::columnTypes_data()
{
    QTest::addColumn<Cell>("longest");
    QTest::addColumn<adb::ColumnType>("type");
    QTest::newRow("255 characters: text") << Cell(repeat("x", 255)) << adb::ColumnType::Text;
    QTest::newRow("255 Chinese characters: text") << Cell(repeat("中", 255)) << adb::ColumnType::Text;
    QTest::newRow("256 characters: memo") << Cell(repeat("x", 256)) << adb::ColumnType::Memo;
    // The limit counts UTF-16 units: 128 characters of two units each are 256, one over the 255 of
    // a text column.
    QTest::newRow("128 characters beyond U+FFFF are 256 units: memo")
        << Cell(repeat("😀", 128)) << adb::ColumnType::Memo;
    // Cell() is NULL. It has no length and so gives no reason for a memo, leaving the short "b" of
    // the other row to decide.
    QTest::newRow("only NULL: text") << Cell() << adb::ColumnType::Text;
}

void TestAccessWriter::columnTypes()
{
    QFETCH(Cell, longest);
    QFETCH(adb::ColumnType, type);
    adb::Error error;
    // The value under test stands in the second row and second column. The writer must look beyond
    // the first row to choose the type, and must choose it per column: "Short" stays text even
    // when "Value" becomes a memo.
    auto bytes = adb::writeBytes({{"t", {"Short", "Value"}, {{"a", "b"}, {"c", longest}}}}, {}, &error);
    QVERIFY2(bytes, error.message.c_str());
    auto database = adb::Database::fromBytes(std::move(*bytes), "", &error);
    QVERIFY2(database, error.message.c_str());
    auto table = database->readTable("t", &error);
    QVERIFY2(table, error.message.c_str());
    QCOMPARE(table->columns[0].type, adb::ColumnType::Text);
    QCOMPARE(table->columns[1].type, type);
}

// One row per page over more pages than a usage bitmap page maps (32,736): the map lists two bitmap pages.
void TestAccessWriter::tableBeyondOneUsageBitmapPage()
{
    Table big{"big", {"Id", "Text"}, {}};
    const std::string wide = repeat("p", 2098); // 2100 bytes compressed: two such rows never share a page
    // 34,000 rows at one per page need at least 34,000 data pages. That is more than the 32,736
    // one bitmap page maps (4092 bytes of 8 bits) and fewer than the 65,472 of two.
    for (int r = 0; r < 34000; ++r)
        big.rows.push_back({std::to_string(r), wide});
    adb::Error error;
    auto bytes = adb::writeBytes(toWriteTables({big}), {}, &error);
    QVERIFY2(bytes, error.message.c_str());
    int bitmapPages = 0;
    // Looks at the first byte of each 4096-byte page, which tells its type; 05 is a usage bitmap.
    // The count starts at the second page because the first is the file header.
    for (size_t at = 4096; at < bytes->size(); at += 4096)
        bitmapPages += (*bytes)[at] == 0x05 ? 1 : 0;
    QCOMPARE(bitmapPages, 2);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("big.mdb");
    // Written before the bytes are moved into the database below.
    writeFile(file, QByteArray(reinterpret_cast<const char *>(bytes->data()), qsizetype(bytes->size())));
    auto database = adb::Database::fromBytes(std::move(*bytes), "", &error);
    QVERIFY2(database, error.message.c_str());
    auto ours = database->readTable("big", &error);
    QVERIFY2(ours, error.message.c_str());
    QString difference = firstDifference(rowsOf(*ours), big.rows);
    QVERIFY2(difference.isEmpty(), qPrintable("our reader: " + difference));

    QString message;
    const auto fromMdbExport = readWithMdbExport(file, "big", &message);
    QVERIFY2(fromMdbExport, qPrintable(message));
    // No asMdbExportShows here: these rows have no NULL, no empty text and no character beyond
    // U+FFFF, so mdb-export shows them unchanged.
    difference = firstDifference(fromMdbExport->rows, big.rows);
    QVERIFY2(difference.isEmpty(), qPrintable("mdb-export: " + difference));

    // mdb-reader's whole output would be 70 MB of JSON: compare its count and its first and last rows.
    const auto ends = readWithMdbReader(file, "big", "", nullptr, &message, true);
    QVERIFY2(ends, qPrintable(message));
    // With `endsOnly` the count comes back in `name`, so this line is what notices rows lost
    // between the first and the last.
    QCOMPARE(ends->name, std::string("34000 rows"));
    difference = firstDifference(ends->rows, {big.rows.front(), big.rows.back()});
    QVERIFY2(difference.isEmpty(), qPrintable("mdb-reader: " + difference));
}

// `other` is a near miss that must be refused: another letter case, the last character left off,
// or no password at all.
void TestAccessWriter::passwords_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("other");
    QTest::newRow("ASCII") << "secret"
                           << "secreT";
    // Leaving off only the 20th character shows that the full length counts and that the password
    // is not cut short.
    QTest::newRow("20 characters, the most") << "12345678901234567890"
                                             << "1234567890123456789";
    QTest::newRow("Chinese and Greek") << "密码Ωμέγα"
                                       << "密码Ωμέγ";
    QTest::newRow("one character") << "x"
                                   << "";
}

void TestAccessWriter::passwords()
{
    QFETCH(QString, password);
    QFETCH(QString, other);
    const std::vector<Table> tables = {oneColumn("t", {"guarded"})};
    // The password has to work the same whether or not the pages are encoded.
    for (bool encode : {false, true}) {
        adb::WriteOptions options;
        options.password = password.toStdString();
        options.encodePages = encode;
        adb::Error error;
        auto bytes = adb::writeBytes(toWriteTables(tables), options, &error);
        QVERIFY2(bytes, error.message.c_str());

        // Passed without std::move, because the same bytes are opened a second time with the wrong
        // password.
        auto opened = adb::Database::fromBytes(*bytes, password.toStdString(), &error);
        QVERIFY2(opened, error.message.c_str());
        auto refused = adb::Database::fromBytes(*bytes, other.toStdString(), &error);
        QVERIFY(!refused);
        QCOMPARE(error.kind, adb::ErrorKind::WrongPassword);
        // The message may not repeat the password. For the row with password "x" this means that
        // the letter x may not occur in it at all. An empty password would fail here, as each
        // string contains the empty one.
        QVERIFY(!QString::fromStdString(error.message).contains(password));
        checkEverywhere(tables, options);
    }
}

// `messageHas` is a piece of the expected message, chosen so that a refusal for some other reason
// does not pass.
void TestAccessWriter::refusedInput_data()
{
    QTest::addColumn<std::vector<Table>>("tables");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("messageHas");

    const std::vector<Table> good = {oneColumn("t", {"x"})};
    QTest::newRow("table without columns") << std::vector<Table>{{"t", {}, {}}} << ""
                                           << "no columns";
    // The first row is complete and the second is short. Rows are counted from 1 in the message,
    // without the header.
    QTest::newRow("row with fewer values than columns")
        << std::vector<Table>{{"t", {"A", "B"}, {{"1", "2"}, {"1"}}}} << ""
        << "row 2";
    QTest::newRow("column twice in other letter case")
        << std::vector<Table>{{"t", {"Code", "cODE"}, {}}} << ""
        << "twice";
    QTest::newRow("table twice in other letter case")
        << std::vector<Table>{oneColumn("Data", {}), oneColumn("DATA", {})} << ""
        << "twice";
    QTest::newRow("empty table name") << std::vector<Table>{oneColumn("", {})} << ""
                                      << "empty";
    // One character over the limit of 64 that the message must name.
    QTest::newRow("table name of 65 characters") << std::vector<Table>{oneColumn(repeat("n", 65), {})} << ""
                                                 << "64";
    QTest::newRow("column name with a line break") << std::vector<Table>{{"t", {"a\nb"}, {}}} << ""
                                                   << "control character";
    QTest::newRow("system table name") << std::vector<Table>{oneColumn("MSysObjects", {})} << ""
                                       << "reserved";
    // E9 opens a three-byte UTF-8 sequence, and here nothing follows it.
    QTest::newRow("value that is not UTF-8") << std::vector<Table>{oneColumn("t", {"caf\xE9"})} << ""
                                             << "UTF-8";
    // The length 3 is needed: built from the literal alone, the string would end before the NUL
    // and be a plain "a".
    QTest::newRow("value with a NUL character")
        << std::vector<Table>{oneColumn("t", {std::string("a\0b", 3)})} << ""
        << "NUL";
    // Compressed text (forced by the leading U+FEFF) cannot hold U+4E00: its low byte reads as a switch.
    QTest::newRow("byte-order mark, then a character ending in byte 00")
        << std::vector<Table>{oneColumn("t", {"\xEF\xBB\xBF一"})} << ""
        << "U+FEFF";
    // One column more than the 255 that readsBackEverywhere writes successfully. There are no
    // rows, so the column count alone must cause the refusal.
    Table tooWide{"t", {}, {}};
    for (int c = 0; c < 256; ++c)
        tooWide.columns.push_back("c" + std::to_string(c));
    QTest::newRow("256 columns") << std::vector<Table>{tooWide} << ""
                                 << "255";
    // The reader's limit too (Limits.h): FF FE and one byte per character make 16,777,216 bytes.
    QTest::newRow("memo a byte over the format's 16 MB")
        << std::vector<Table>{oneColumn("t", {std::string(16777214, 'x')})} << ""
        << "is longer than the format's 16 MB limit for one value";
    QTest::newRow("password of 21 characters") << good << "123456789012345678901"
                                               << "20";
    // Counted in UTF-16 units, 11 × 2 = 22, although 11 characters would be well under the limit
    // of 20.
    QTest::newRow("password of 11 characters beyond U+FFFF: 22 units")
        << good << QString("😀").repeated(11) << "20";
}

void TestAccessWriter::refusedInput()
{
    QFETCH(std::vector<Table>, tables);
    QFETCH(QString, password);
    QFETCH(QString, messageHas);
    adb::WriteOptions options;
    options.password = password.toStdString();
    adb::Error error;
    QVERIFY(!adb::writeBytes(toWriteTables(tables), options, &error));
    QCOMPARE(error.kind, adb::ErrorKind::InvalidInput);
    QVERIFY2(QString::fromStdString(error.message).contains(messageHas), error.message.c_str());
    // Holds even for the column name "a\nb": a message that quoted the name unchanged would break
    // into two lines.
    QVERIFY(error.message.find('\n') == std::string::npos);
    // Most rows have no password, and `contains` is true for the empty string, so the check would
    // fail for them.
    if (!password.isEmpty())
        QVERIFY(!QString::fromStdString(error.message).contains(password));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(!adb::writeFile((QDir(dir.path()).filesystemAbsolutePath() / "out.mdb"), toWriteTables(tables),
                            options, &error));
    // Neither out.mdb nor a temporary file may remain when the input is refused.
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

// Goes through one directory in order: a successful replacement, refused input, a missing parent
// directory, and a directory as the target. Each step relies on the data.kzx left by the first.
void TestAccessWriter::writeFileReplacesWholeOrNotAtAll()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto path = (QDir(dir.path()).filesystemAbsolutePath() / "data.kzx");
    const auto good = toWriteTables({oneColumn("t", {"new"})});
    adb::Error error;

    // Unqualified, this is the helper from ToolTestSupport.h that sets the scene; adb::writeFile
    // is the function under test.
    writeFile(dir.filePath("data.kzx"), "old content");
    QVERIFY2(adb::writeFile(path, good, {}, &error), error.message.c_str());
    // Exactly one entry: the old file was replaced, and no temporary file stayed beside it.
    QCOMPARE(entriesOf(dir.path()), QStringList{"data.kzx"});
    auto database = adb::Database::open(path, "", &error);
    QVERIFY2(database, error.message.c_str());

    const QByteArray written = readFile(dir.filePath("data.kzx"));
    // One column but two values in the row, so the input is refused while a good file already
    // stands at the path. That file must keep its bytes.
    QVERIFY(!adb::writeFile(path, toWriteTables({{"t", {"A"}, {{"1", "2"}}}}), {}, &error));
    QCOMPARE(readFile(dir.filePath("data.kzx")), written);
    QCOMPARE(entriesOf(dir.path()), QStringList{"data.kzx"});

    // The input is good and only the directory is missing, hence Io and not InvalidInput. The
    // directory must not be created either.
    QVERIFY(
        !adb::writeFile((QDir(dir.path()).filesystemAbsolutePath() / "missing/data.kzx"), good, {}, &error));
    QCOMPARE(error.kind, adb::ErrorKind::Io);
    QCOMPARE(entriesOf(dir.path()), QStringList{"data.kzx"});

    QVERIFY(QDir(dir.path()).mkdir("folder"));
    // The folder is given a file so that the test can tell whether a failed write emptied or
    // replaced it.
    writeFile(dir.filePath("folder/inside"), "kept");
    QVERIFY(!adb::writeFile((QDir(dir.path()).filesystemAbsolutePath() / "folder"), good, {}, &error));
    QCOMPARE(error.kind, adb::ErrorKind::Io);
    // The extra parentheses keep the comma inside the braces from being taken as a separator of
    // macro arguments.
    QCOMPARE(entriesOf(dir.path()), (QStringList{"data.kzx", "folder"}));
    QCOMPARE(readFile(dir.filePath("folder/inside")), QByteArray("kept"));
}

QTEST_GUILESS_MAIN(TestAccessWriter)
#include "tst_accesswriter.moc"
